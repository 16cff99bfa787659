; Takeuchi's function, repeated.
(define (tak x y z)
  (if (not (< y x))
      z
      (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y))))
(define (repeat n)
  (if (> n 0) (begin (tak 18 12 6) (repeat (- n 1)))))
(repeat 10)
(display (tak 18 12 6))
(newline)
