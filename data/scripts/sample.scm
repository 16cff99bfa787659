;;; sample.scm -- a small tour of the interpreter, run by `make run`.

(define (fact n) (if (= n 0) 1 (* n (fact (- n 1)))))
(display "10! = ") (display (fact 10)) (newline)

(define (count-down n) (do ((i n (- i 1)) (acc '() (cons i acc))) ((= i 0) acc)))
(display "count-down: ") (write (count-down 5)) (newline)

(let loop ((i 0))
  (if (< i 3)
      (begin (display "loop ") (display i) (newline) (loop (+ i 1)))))

(define k-result (+ 1 (call/cc (lambda (k) (k 41)))))
(display "call/cc: ") (display k-result) (newline)

(define x 5)
(display "quasiquote: ") (write `(x is ,x and the list is ,@(list 1 2 3))) (newline)

(display "case: ")
(display (case (* 2 3) ((2 3 5 7) 'prime) ((1 4 6 8 9) 'composite) (else 'other)))
(newline)
