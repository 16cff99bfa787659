; The "Script" module's primitives at their edges, run by the batch
; program: each answer is written to the output, a failing call answers
; (error SYMBOL module primitive [object]) instead of ending the script.
(error-handler (lambda args (error-done) (cons 'error args)))
(define (show label value) (display label) (display ": ") (write value) (newline))

(define (texts n)
  (let loop ((i n) (made '()))
    (if (= i 0) made (loop (- i 1) (cons (string-append "line " (number->string i)) made)))))
; Seventy lines: the error output gets the first 64.
(show "error-alert" (error-alert (texts 70)))
(show "info-alert" (info-alert '("not shown in batch mode")))
(show "want-to-cancel" (want-to-cancel '("Go on?") "Go on" "Stop"))

(show "assertion-level" (assertion-level))
(show "assertion-level 2 answers" (assertion-level 2))
(show "assertion-level" (assertion-level))
(show "assertion-level \"high\"" (assertion-level "high"))
(assertion-level 0)

(set-default-menu-bar '(("&A" ((no-command "-") (no-command "gone") (undo "&Undo")))
                        ("&B" ((redo "&Redo")))))
(show "menu bar" (get-default-menu-bar))
(show "set-default-menu-bar \"x\"" (set-default-menu-bar "x"))

(show "add-dialog-handle \"x\"" (add-dialog-handle "x"))
(show "delete-dialog-handle 'x" (delete-dialog-handle 'x))
(show "main window handle is a number" (integer? (get-main-window-handle)))

(show "simulate-typing \"\"" (simulate-typing ""))
(show "do-command" (do-command))
(show "do-command \"undo\"" (do-command "undo"))
(show "do-command 278" (do-command 278))
(show "do-command 'no-such-command" (do-command 'no-such-command))

(define requests (get-command-requests))
(show "command requests" (length requests))
(show "first" (car requests))
(show "431" (list-ref requests 431))
(show "321 and 433" (list (list-ref requests 321) (list-ref requests 433)))
(show "439 and 440" (list (list-ref requests 439) (list-ref requests 440)))
(show "441" (list-ref requests 441))
(show "recording-macro?" (recording-macro?))
;; The product installs none of the general layer's picture classes.
(show "picture classes" (map top-level-bound? '(graphic-image graphic-info)))
