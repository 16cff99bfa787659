;;; harness.scm -- counting checks for the script tests.
;;;
;;; (check name expected actual) compares with equal?; (check-error name
;;; "SYMBOL" thunk [object]) expects the call to fail with that error symbol
;;; (and, when given, that error object).  (finish) prints the counts and
;;; exits non-zero when anything failed.

(define *passed* 0)
(define *failed* 0)

(define (fail name . what)
  (set! *failed* (+ *failed* 1))
  (display "FAIL: ")
  (display name)
  (for-each (lambda (x) (display " ") (write x)) what)
  (newline))

(define (check name expected actual)
  (if (equal? expected actual)
      (set! *passed* (+ *passed* 1))
      (fail name 'expected expected 'got actual)))

(define (check-true name actual) (check name #t (if actual #t #f)))

;; Runs the thunk with a handler that resumes the failed call with the
;; report, marked.
(define (catch-error thunk)
  (let* ((old (error-handler (lambda report (error-done) (cons '*caught* report))))
         (result (thunk)))
    (error-handler old)
    result))

(define (check-error name symbol thunk . object)
  (let ((r (catch-error thunk)))
    (cond ((not (and (pair? r) (eq? (car r) '*caught*)))
           (fail name 'expected-error symbol 'got r))
          ((not (string=? symbol (symbol->string (cadr r))))
           (fail name 'expected-error symbol 'got (cdr r)))
          ((and (pair? object) (not (and (pair? (cddddr r)) (equal? (car object) (car (cddddr r))))))
           (fail name 'expected-object (car object) 'got (cdr r)))
          (else (set! *passed* (+ *passed* 1))))))

(define (finish)
  (display *passed*)
  (display " passed, ")
  (display *failed*)
  (display " failed")
  (newline)
  (exit-immediately (if (= *failed* 0) 0 1)))
