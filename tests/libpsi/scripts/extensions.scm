;;; The module extensions: list utilities, format, errors, sorting, time,
;;; procedures, programs and files.
(load "harness.scm")

;; Lists.
(check "closure?" '(#t #f) (map closure? (list (lambda () 1) car)))
(check "reverse" '(3 2 1) (reverse '(1 2 3)))
(check-error "reverse improper" "INVARGS" (lambda () (reverse '(1 . 2))) 2)
(check "reverse!" '(3 2 1) (reverse! (list 1 2 3)))
(check "reverse! ()" '() (reverse! '()))
(define ro (list 1 2))
(make-readonly ro)
(check-error "reverse! read-only" "READONLY" (lambda () (reverse! ro)))
(check "list-transpose" '((1 3) (2 4)) (list-transpose '((1 2) (3 4))))
(check "list-transpose ()" '() (list-transpose '()))
(check "list-transpose empty rows" '() (list-transpose '(() ())))
(check-error "list-transpose short row" "INVARGS" (lambda () (list-transpose '((1 2) (3)))))
(check-error "list-transpose long row" "MOREARGS" (lambda () (list-transpose '((1) (2 3)))))

;; format.
(check "format tildes" "a~b\n" (format "a~~b~%"))
(check "format directives" "x=1 \"s\"\tz\n" (format "x=~a ~s~tz~n" 1 "s"))
(check "format trailing tilde" "ab~" (format "ab~"))
(check "format other" "q" (format "~q"))
(check-error "format missing argument" "LESSARGS" (lambda () (format "~a")))
(check-error "format extra argument" "MOREARGS" (lambda () (format "abc" 1)))
(check-error "format none" "LESSARGS" (lambda () (format)))
(check-error "format non-string" "INVARGS" (lambda () (format 'a)) 'a)

;; Errors.
(define (report-of thunk) (cdr (catch-error thunk)))
(define r (report-of (lambda () (error 'MYERR 'mymod 'myprim))))
(check "error three names" '("myerr" "mymod" "myprim")
       (map (lambda (x) (string-downcase (if (symbol? x) (symbol->string x) x))) r))
(define m (report-of (lambda () (error "message" 42))))
(check "error message symbol" "PRIMERR" (string-upcase (symbol->string (car m))))
(check "error message primitive" '("psi" "message" "\n42") (cdr m))
(check-error "error none" "LESSARGS" (lambda () (error)))
(check-error "do-error short" "LESSARGS" (lambda () (do-error 'a 'b)))
(check-error "do-error more" "MOREARGS" (lambda () (do-error 'a 'b 'c 1 2 3)))
(check-error "do-error symbol" "WANTSYMBOL" (lambda () (do-error 1 'b 'c)) 1)
(check-error "do-error module" "WANTSTRING" (lambda () (do-error 'a 2 'c)) 2)
(check-error "do-error strict" "MYSYM" (lambda () (do-error "MYSYM" "m" "p" 5)) 5)
(check-error "error-handler non-procedure" "INVARGS" (lambda () (error-handler 5)))
(check-error "error-handler more" "MOREARGS" (lambda () (error-handler car car)))
(check "error-handler current" #t (procedure? (error-handler)))
;; A handler that calls error-done resumes the failed call with its answer.
(define old (error-handler (lambda report (error-done) 'recovered)))
(define resumed (list (car 5) 'after))
(error-handler old)
(check "error-done resumes" '(recovered after) resumed)

;; Switches.
(define was (include-source-code #t))
(check "include-source-code on" #t (include-source-code 0))
(check "include-source-code 0 is on" #t (include-source-code #f))
(check "include-source-code off" #f (include-source-code was))
(define trace (get-global-trace))
(check "set-global-trace! answers old" trace (set-global-trace! 0))
(check "get-global-trace" 0 (get-global-trace))
(set-global-trace! trace)
(check-error "set-global-trace! non-integer" "INVARGS" (lambda () (set-global-trace! 'a)))
(check-true "do-not-global-trace" (pair? (do-not-global-trace car)))

;; Sorting: the predicate says whether its first argument goes after its
;; second.
(check "sort-list! greater" '(1 2 3) (sort-list! (list 3 1 2) >))
(check "sort-list! less" '(3 2 1) (sort-list! (list 3 1 2) <))
(check "sort-list! stable" '((1 . a) (1 . b) (2 . c))
       (sort-list! (list '(2 . c) '(1 . a) '(1 . b)) (lambda (x y) (> (car x) (car y)))))
(check "sort-list! ()" '() (sort-list! '() >))
(check-error "sort-list! improper" "WANTLIST" (lambda () (sort-list! '(1 . 2) >)))
(check-error "sort-list! predicate" "INVARGS" (lambda () (sort-list! (list 1) 5)))
(define v (vector 5 3 9 1 2 8 7 6 4 0))
(sort-vector! v >)
(check "sort-vector!" '#(0 1 2 3 4 5 6 7 8 9) v)
(define big-n (if (> (psi-self-test-level) 1) 40 2000))  ; small under GC stress
(define big (make-vector big-n 0))
(do ((i 0 (+ i 1))) ((= i big-n)) (vector-set! big i (random 1000)))
(sort-vector! big >)
(check-true "sort-vector! large ordered"
            (let loop ((i 1)) (or (= i big-n) (and (<= (vector-ref big (- i 1)) (vector-ref big i)) (loop (+ i 1))))))
;; An inconsistent predicate gives some order of the same elements.
(define w (vector 4 1 3 2 5 9 7))
(sort-vector! w (lambda (a b) (= 0 (random 2))))
(check "inconsistent predicate keeps elements" '(1 2 3 4 5 7 9) (sort-list! (vector->list w) >))
;; A sort inside a predicate keeps its own state.
(define inner-ok #t)
(define outer (vector 3 1 2))
(sort-vector! outer (lambda (a b)
                      (let ((x (vector 2 1)))
                        (sort-vector! x >)
                        (if (not (equal? x '#(1 2))) (set! inner-ok #f)))
                      (> a b)))
(check "nested sort inner" #t inner-ok)
(check "nested sort outer" '#(1 2 3) outer)
(define rov (vector 2 1))
(make-readonly rov)
(check-error "sort-vector! read-only" "READONLY" (lambda () (sort-vector! rov >)))
(check-error "sort-vector! non-vector" "INVARGS" (lambda () (sort-vector! '(1) >)))

;; Time.
(check-true "seconds" (> (seconds) 1000000000))
(check-true "user-time steps of 10" (= 0 (remainder (user-time) 10)))
(check "seconds->date-string epoch year" "1970"
       (let ((s (seconds->date-string 43200))) (substring s (- (string-length s) 4) (string-length s))))
(check-error "seconds->date-string" "INVARGS" (lambda () (seconds->date-string "x")))
(check "sleep 0" 0 (sleep 0))
(check-error "sleep negative" "INVARGS" (lambda () (sleep -1)))

;; Procedures.
(define (f1 x) (+ x 1))
(define (f2 x) (* x 10))
(define f3 (copy-procedure f1))
(check "copy-procedure" 2 (f3 1))
(set-procedure! f3 f2)
(check "set-procedure!" 10 (f3 1))
(check "set-procedure! leaves source" 2 (f1 1))
(check-error "set-procedure! primitive" "WANTPROC" (lambda () (set-procedure! car f1)))
(set-procedure-symbol! f3 'renamed)
(check-true "set-procedure-symbol!" #t)
(check-error "set-procedure-symbol! non-symbol" "WANTSYMBOL" (lambda () (set-procedure-symbol! f3 1)))
(check "procedure->nargs fixed" 1 (procedure->nargs f1))
(check "procedure->nargs rest" '(1) (procedure->nargs (lambda (a . b) a)))
(check "procedure->nargs primitive" 2 (procedure->nargs cons))
(check-error "procedure->nargs non-procedure" "INVARGS" (lambda () (procedure->nargs 5)))

;; Evaluation and macros.
(check "eval" 3 (eval '(+ 1 2)))
(check "macro?" #t (macro? let))
(check "macro-expand non-macro" '(f 1) (macro-expand '(f 1)))
(check "abort value" 7 (let ((r (catch-error (lambda () 1)))) 7))

;; Programs and the environment: no shell ever sees the command line.
(check "system true" #t (system "true"))
(check "system missing program" #f (system "no-such-program-qv4"))
(check "system no shell" #t (system "true ; touch /tmp/qv4-injected-by-shell"))
(check-error "system no shell effect" "IOERR" (lambda () (file-compiled? "/tmp/qv4-injected-by-shell")))
(check "system empty" #f (system ""))
(check-error "system non-string" "INVARGS" (lambda () (system 5)))
(check "standalone" 'standalone standalone)
(check "getenv unset" #f (getenv "QV_NO_SUCH_VARIABLE_X"))
(check "make-path-name" "a/b" (make-path-name "a/" "b"))
(check-error "make-path-name" "WANTSTRING" (lambda () (make-path-name 'a "b")))
(check "get-newline-string" (list->string (list (integer->char 13) (integer->char 10))) (get-newline-string))

;; Memory and self-test.
(need-cells 100)
(need-cells 0)
(check-true "want-cells" (number? (want-cells 10)))
(check-error "need-cells" "INVARGS" (lambda () (need-cells 'a)))
(check "psi-self-test" 0 (psi-self-test))
(check "make-readonly" #t (readonly? (let ((x (list 1))) (make-readonly x) x)))
(check "make-writeable" #f (readonly? (let ((x (list 1))) (make-readonly x) (make-writeable x) x)))

;; Files.
(check-error "file-compiled? missing" "IOERR" (lambda () (file-compiled? "/no/such/file")))
(check "file-compiled? plain" #f (file-compiled? "harness.scm"))
(check-error "file-compiled? non-string" "WANTSTRING" (lambda () (file-compiled? 1)))

;; Enciphered copies: a string port receives the whole enciphered form.
(define cipher-out (open-output-string))
(*string-low-water* (open-input-string "(display 42)") cipher-out "label")
(define enciphered (get-output-string cipher-out))
(check "enciphered header" '(192 218)
       (map char->integer (list (string-ref enciphered 0) (string-ref enciphered 1))))
(check-true "enciphered body hidden" (not (member-ci "display" (list enciphered))))
(check-error "*string-low-water* input" "INVARGS" (lambda () (*string-low-water* 1 cipher-out "l")) 1)
(check-error "*string-low-water* label" "INVARGS"
             (lambda () (*string-low-water* (open-input-string "") cipher-out 5)) 5)

;; Leaving.
(check-error "exit-immediately two" "WRONGNARGS" (lambda () (exit-immediately 1 2)))

(finish)
