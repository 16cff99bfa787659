; The "SGMLPrim" module's primitives, run by the batch program: each
; answer is written to the output; a failing call answers
; (error SYMBOL module primitive [object]) instead of ending the script.
(error-handler (lambda args (error-done) (cons 'error args)))
(define (show label value) (display label) (display ": ") (write value) (newline))

; The find dialog, made on first use: a fresh one holds no texts.
(show "fresh replace string" (current-replace-string))
(show "fresh whole words" (find-whole-words?))
(show "set whole words" (set-find-whole-words! #t))
(show "set case sensitive" (set-find-case-sensitive! #t))
(show "set backward" (set-find-backward! #f))
(show "set all text" (set-find-all-text! #t))
(show "options" (list (find-whole-words?) (find-case-sensitive?) (find-backward?) (find-all-text?)))
(set-current-find-string! "needle")
(set-current-replace-string! "thread")
(set-current-constraint-string! "<P CLASS=x>")
(show "strings" (list (current-find-string) (current-replace-string) (current-constraint-string)))
(set-find-case-sensitive! #f)
; The Find dialog takes slot 7 while it exists.
(show "show-help-find" (show-help-find))
(set-current-find-string! "in the Find dialog")
(show "after show-help-find" (list (current-find-string) (find-case-sensitive?)))
(show "set-find-backward! 1" (set-find-backward! 1))

(show "set-sys-dict-name 0" (set-sys-dict-name 0 "a.dic"))
(show "set-sys-dict-name 1" (set-sys-dict-name 1 "a.dic"))
(show "set-sys-dict-name 17" (set-sys-dict-name 17 "q.dic"))
(show "set-sys-dict-name 18" (set-sys-dict-name 18 "r.dic"))
(show "set-thesaurus-file-name -1" (set-thesaurus-file-name -1 "t.ths"))
(show "set-thesaurus-file-name 17" (set-thesaurus-file-name 17 "t.ths"))
(show "get-user-dictionary-name" (get-user-dictionary-name))

(show "extID->filename HTML 4.01" (extID->filename "-//W3C//DTD HTML 4.01//EN" ""))
(show "extID->filename unknown" (extID->filename "-//Nobody//DTD None//EN" ""))
; The system identifier is the map's last candidate.
(show "extID->filename unknown, system file" (extID->filename "-//Nobody//DTD None//EN" "none.dtd"))

(show "default rules name" (get-default-rules-name))
(set-default-rules-name "other.qvr")
(show "default rules name set" (get-default-rules-name))

(show "busy? at start" (busy?))
(set-busy #t)
(set-busy #t)
(set-busy #f)
(show "busy? one left" (busy?))
(set-busy #f)
(show "busy? none left" (busy?))
(set-busy #f)
(set-busy #t)
(show "busy? after one too many off" (busy?))
(set-busy #f)

(show "sl-dispatcher" (sl-dispatcher + 1 2 3))
(show "sl-dispatcher error" (sl-dispatcher car 5))
(show "queued-apply" (queued-apply 1))
(show "batch?" (batch?))
(show "document?" (document?))
(show "update-display" (update-display))
(show "beep" (beep))
(show "display-debug-message" (display-debug-message "not traced"))
(show "winreg-get-value" (winreg-get-value "nothing.here"))
(show "install-table-map short" (install-table-map '("TABLE" "TR")))
(show "install-table-map" (install-table-map '("TABLE" "TR" "TD" "TH" "CAPTION" "TBODY")))
(show "install-table-map again" (install-table-map '("TABLE" "TR" "TD" "TH" "CAPTION" "TBODY")))

; The batch run's main frame exists, hidden.
(show "parent window size" (list (positive? (get-parent-window-width)) (positive? (get-parent-window-height))))
(show "show-toolbar" (show-toolbar #f))
(show "iconify" (list (iconify #t) (iconify #f)))
(show "iconify 1" (iconify 1))
(show "goto-line-start without a document" (goto-line-start))
