; Building strings: numbers to text, appended piece by piece.
(define (build i acc)
  (if (= i 0)
      acc
      (build (- i 1)
             (if (> (string-length acc) 1000)
                 (number->string i)
                 (string-append acc "," (number->string i))))))
(define (repeat n total)
  (if (= n 0)
      total
      (repeat (- n 1) (+ total (string-length (build 2000 ""))))))
(display (repeat 50 0))
(newline)
