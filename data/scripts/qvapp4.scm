;;; qvapp4.scm: the application library of Quorvel PRO, loaded at
;;; start-up after the standard library (its path is in
;;; `application-library').
;;;
;;; The shell looks up a few procedures by name when a script defines
;;; them (error-alert, info-alert, want-to-cancel, and the hooks
;;; *application-loaded-hook*, *event-loop-startup-hook* and
;;; *psi-shutdown-hook*); this library defines none of them, so the
;;; program's own alerts and start-up stand.

;;; The product's menu bar.  Each column is (title entries); each entry is
;;; (command label), the label in menu-label markup ("/" shows the Ctrl+
;;; key hint); a label "-" is a separator.  The Window column holds the
;;; MDI operations and next-file; the open windows are listed after them.
(set-default-menu-bar
 '(("&File"
    ((new "&New.../N")
     (open "&Open.../O")
     (import "&Import...")
     (close-file "&Close")
     (no-command "-")
     (save "&Save/S")
     (save-as "Save &As...")
     (export "&Export...")
     (no-command "-")
     (print "&Print.../P")
     (print-setup "Print Set&up...")
     (no-command "-")
     (exit "E&xit/Q")))
   ("&Edit"
    ((undo "&Undo/Z")
     (redo "&Redo/Y")
     (no-command "-")
     (cut "Cu&t/X")
     (copy "&Copy/C")
     (paste "&Paste/V")
     (clear "Cl&ear")
     (no-command "-")
     (select-all "Select A&ll/A")
     (select-element "Select &Element")
     (no-command "-")
     (find-and-replace "&Find and Replace.../F")
     (find-next "Find &Next")))
   ("&View"
    ((show-wysiwyg-view "&WYSIWYG View")
     (show-tag-view "&Tags On View")
     (show-html-source-view "HTML &Source View")
     (show-browser-view "&Browse View")
     (no-command "-")
     (show-invisibles "Show &Invisibles/Alt+I")
     (show-context-window "&Context View")
     (show-structure-window "St&ructure View")
     (no-command "-")
     (toolbars "Tool&bars...")))
   ("&Insert"
    ((insert-element "&Element...")
     (insert-image "&Image...")
     (insert-table "&Table...")
     (insert-horizontal-rule "&Horizontal Rule")
     (insert-break "&Line Break")
     (insert-entity "E&ntity...")
     (insert-comment "&Comment")))
   ("F&ormat"
    ((insert-bold "&Bold/B")
     (insert-italic "&Italic/I")
     (insert-underline "&Underline/U")
     (no-command "-")
     (set-left-align "Align &Left")
     (set-center-align "&Center")
     (set-right-align "Align &Right")
     (no-command "-")
     (character-properties "C&haracter...")))
   ("&Tools"
    ((check-spelling "&Spelling...")
     (validate "&Validate Document")
     (edit-attributes "&Attribute Inspector")
     (no-command "-")
     (record-macro "&Record Macro")
     (run-macro "R&un Macro...")
     (no-command "-")
     (preferences "&Options...")))
   ("&Window"
    ((mdi-cascade "&Cascade")
     (mdi-tile "&Tile Horizontally")
     (mdi-tile-vertically "Tile &Vertically")
     (mdi-arrange-icons "&Arrange Icons")
     (no-command "-")
     (mdi-next "&Next Window")
     (mdi-previous "&Previous Window")
     (next-file "Next &File")))
   ("&Help"
    ((help "&Contents")
     (help-search "&Search for Help On...")
     (no-command "-")
     (about "&About Quorvel PRO...")))))
