(define (f x) (if (> x 0) (f (- x 1)) `(a ,x ,@(list 1 2))))
