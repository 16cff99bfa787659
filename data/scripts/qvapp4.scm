;;; qvapp4.scm: the application library of Quorvel PRO, loaded at
;;; start-up after the standard library, from the standard library's
;;; folder (its path is the features list's `application-library').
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
     (open-template "Open Te&mplate...")
     (documents "&Documents...")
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
     (clear "Cle&ar")
     (no-command "-")
     (select-all "Select A&ll/A")
     (select-element "Select Ele&ment")
     (no-command "-")
     (find-and-replace "&Find and Replace.../F")
     (find-next "Find &Next")
     (www-publish "Find and Replace URL&s...")
     (no-command "-")
     (follow-link-edit "&Edit Linked Item")
     (follow-link-view "&View Linked Item")
     (no-command "-")
     (edit-marks "&Bookmarks...")))
   ("&View"
    ((show-wysiwyg-view "&WYSIWYG View")
     (show-tag-view "&Tags On View")
     (show-html-source-view "HTML So&urce View")
     (show-browser-view "&Browse View")
     (no-command "-")
     (show-invisibles "Show &Invisibles/Alt+I")
     (show-urls "Show U&RLs")
     (show-context-window "&Context View")
     (show-structure-window "&Structure View")
     (no-command "-")
     (mosaic-preview "Brows&ers...")
     (toolbars "T&oolbars...")))
   ("&Insert"
    ((insert-element "&Element...")
     (insert-image "&Image...")
     (insert-table "&Table...")
     (insert-horizontal-rule "&Horizontal Rule")
     (insert-break "&Line Break")
     (insert-entity "E&ntity...")
     (special-characters "Special Ch&aracters...")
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
     (document-properties "P&age Properties...")
     (convert-to-frames "Convert to &Frames")
     (edit-frames "Edit Fra&mes...")
     (no-command "-")
     (edit-input-attrs "I&nput Field...")
     (edit-select-attrs "Selec&t List...")
     (edit-textarea-attrs "Te&xt Area...")
     (no-command "-")
     (character-properties "C&haracter...")
     (color-properties "C&olors...")
     (separation-properties "&Separation...")
     (ruler-properties "Rul&er...")
     (global-properties "&Global...")
     (eic-edit-styles "Edit St&yles...")
     (no-command "-")
     (save-ascii-styles "Sa&ve Display Options...")
     (load-ascii-styles "Loa&d Display Options...")))
   ("T&able"
    ((insert-table "&Insert Table...")
     (convert-table-format "&Convert Table...")
     (edit-table "&Edit Table...")
     (table-properties "Table &Properties...")
     (cell-properties "Cell Pr&operties...")
     (no-command "-")
     (insert-row-above "Insert Row &Above")
     (insert-row-below "Insert Row &Below")
     (insert-column-left "Insert Column &Left")
     (insert-column-right "Insert Column &Right")
     (delete-row "&Delete Row")
     (delete-column "Delete Colu&mn")
     (no-command "-")
     (extend-cell-right "E&xtend Cell Right")
     (extend-cell-down "Extend Cell Do&wn")
     (split-cell-row "&Split Cell into Rows")
     (split-cell-column "Split Cell into Col&umns")))
   ("&Tools"
    ((check-spelling "&Spelling...")
     (check-stop-words "Check Stop Wor&ds...")
     (statistics "Stat&istics...")
     (readability "Readabilit&y...")
     (thesaurus "&Thesaurus...")
     (edit-dictionary "Edit Dictio&nary...")
     (validate "&Validate Document")
     (validate-accessibility "&Check Accessibility")
     (edit-attributes "&Attribute Inspector")
     (launch-css-editor "CSS &Editor...")
     (no-command "-")
     (record-macro "&Record Macro")
     (run-macro "R&un Macro...")
     (edit-macro "Edit &Macros...")
     (new-macro "Ne&w Macro...")
     (load-macros "&Load Macros...")
     (save-macros "Sa&ve Macros...")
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

;;; Macros.  A macro is a name, an accelerator text ("" for none) and the
;;; command forms recorded for it, each (command-name [argument]); running
;;; it replays the forms through do-command, so that it does what the
;;; recorded commands did.  When a recording stops, the shell hands its
;;; forms to read-unnamed-macro as one text "(form...)"; they stay the
;;; unnamed macro until insert-new-macro gives them a name.  A macro file
;;; holds the list of named macros as one datum, only ever read, never
;;; evaluated: its forms reach nothing but do-command.
;;;
;;; After every change the program's macro dialogs list the macros
;;; ("name<tab>accelerator" sorted by name), the macro key table binds
;;; their accelerators, and the macros count as changed until they are
;;; written or read again.

(define *macros* '())          ; ((name accelerator form ...) ...), in order
(define *unnamed-macro* '())   ; the forms of the last recording

;; The shell hands the port it wrote the text into; an input port is read
;; as it is.
(define (read-unnamed-macro port)
  (let ((forms (read (if (input-port? port) port (open-input-string (get-output-string port))))))
    (set! *unnamed-macro* (if (list? forms) forms '()))))

(define (macro-named name)
  (let loop ((left *macros*))
    (cond ((null? left) #f)
          ((string=? (caar left) name) (car left))
          (else (loop (cdr left))))))

(define (macro-with-accelerator accelerator)
  (let loop ((left *macros*))
    (cond ((null? left) #f)
          ((string=? (cadar left) accelerator) (car left))
          (else (loop (cdr left))))))

(define (macros-without name)
  (let loop ((left *macros*) (kept '()))
    (cond ((null? left) (reverse kept))
          ((string=? (caar left) name) (loop (cdr left) kept))
          (else (loop (cdr left) (cons (car left) kept))))))

;; The texts in order (an insertion sort: the lists are short).
(define (sorted-texts texts)
  (define (insert text sorted)
    (cond ((null? sorted) (list text))
          ((string<? text (car sorted)) (cons text sorted))
          (else (cons (car sorted) (insert text (cdr sorted))))))
  (let loop ((left texts) (sorted '()))
    (if (null? left) sorted (loop (cdr left) (insert (car left) sorted)))))

;; The dialogs' rows and the key table from *macros*.
(define (show-macros)
  (reset-main-macro-dlog-list)
  (set-main-macro-dlog-list-rows
   (sorted-texts (map (lambda (m) (string-append (car m) (string #\tab) (cadr m))) *macros*)))
  (reset-macro-cmdkeytable)
  (for-each (lambda (m) (if (> (string-length (cadr m)) 0) (add-to-macro-cmdkeytable (cadr m)))) *macros*))

(define (macros-changed)
  (show-macros)
  (set-dirty-macros-flag))

(define (macros-in-step-with file)
  (show-macros)
  (set-main-macro-dlog-filename file)
  (clear-dirty-macros-flag))

;; A name already in use is redefined, keeping its place at the end.
(define (insert-new-macro name accelerator)
  (set! *macros*
        (append (macros-without name) (list (cons name (cons accelerator *unnamed-macro*)))))
  (macros-changed))

(define (rename-macro old-name new-name accelerator)
  (let ((found (macro-named old-name)))
    (if found
        (begin
          (set! *macros*
                (map (lambda (m) (if (eq? m found) (cons new-name (cons accelerator (cddr m))) m))
                     (if (string=? old-name new-name) *macros* (macros-without new-name))))
          (macros-changed)))))

(define (delete-macro name)
  (set! *macros* (macros-without name))
  (macros-changed))

;; The forms a recording may hold that select without a command
;; (no-command) have nothing to replay.
(define (run-macro-forms forms)
  (for-each (lambda (form)
              (if (and (pair? form) (symbol? (car form)) (not (eq? (car form) 'no-command)))
                  (apply do-command form)))
            forms))

(define (run-named-macro name)
  (let ((found (macro-named name)))
    (if found (run-macro-forms (cddr found)))))

(define (run-keyed-macro accelerator)
  (let ((found (macro-with-accelerator accelerator)))
    (if found (run-macro-forms (cddr found)))))

;; Only well-formed macros are kept: (name accelerator form ...) with two
;; strings first.
(define (macro-entry? m)
  (and (list? m) (>= (length m) 2) (string? (car m)) (string? (cadr m))))

;; A missing or unreadable file loads no macros.
(define (read-macro-file file)
  (if (file-readable? file)
      (let* ((port (open-input-file file))
             (macros (read port)))
        (close-port port)
        (set! *macros*
              (if (list? macros)
                  (let keep ((left macros) (kept '()))
                    (cond ((null? left) (reverse kept))
                          ((macro-entry? (car left)) (keep (cdr left) (cons (car left) kept)))
                          (else (keep (cdr left) kept))))
                  '())))
      (set! *macros* '()))
  (macros-in-step-with file))

;; Written beside the file first and renamed over it: a write that fails
;; leaves the old file as it was.
(define (write-macro-file file)
  (let* ((fresh (string-append file ".new"))
         (port (open-output-file fresh)))
    (write *macros* port)
    (newline port)
    (close-port port)
    (rename fresh file))
  (macros-in-step-with file))

;;; Other programs' execute requests on any topic but PIO.  The text is
;;; only ever read, never evaluated: it runs when it reads to its end as
;;; forms that are each a list headed by a command's name, and then each
;;; form is one do-command, its arguments the data as read.  Anything else
;;; runs nothing.  The answer says whether the text ran.

;; The names of the program's commands: the first 439 records of the
;; command-symbol table (the ones scripts add come after).
(define *command-names*
  (let take ((left (get-command-requests)) (n 439))
    (if (or (= n 0) (null? left)) '() (cons (car left) (take (cdr left) (- n 1))))))

(define (command-form? form)
  (and (pair? form) (list? form) (symbol? (car form)) (memq (car form) *command-names*) #t))

;; The forms of the text in order, or #f when it does not read to its end.
(define (read-command-forms text)
  (let* ((old (error-handler))
         (forms (call/cc
                 (lambda (escape)
                   (error-handler (lambda args (error-done) (escape #f)))
                   (let ((port (open-input-string text)))
                     (let loop ((forms '()))
                       (let ((form (read port)))
                         (if (eof-object? form) (reverse forms) (loop (cons form forms))))))))))
    (error-handler old)
    forms))

(define (dde-execute conversation text)
  (let ((forms (and (string? text) (read-command-forms text))))
    (if (and forms (let all ((left forms)) (or (null? left) (and (command-form? (car left)) (all (cdr left))))))
        (begin (for-each (lambda (form) (apply do-command form)) forms) #t)
        #f)))
