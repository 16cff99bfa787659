; Sorting 100,000 pseudo-random numbers with a merge sort written in the
; language itself.  The peer's packaged build can neither index a vector
; (every index counts as inexact, vector->list included) nor hold 100,000
; numbers at once (a fixed heap of 50,000 cells; vectors fragment it), so
; the numbers come as 50 lists of 2,000.
(define seed 12345)
(define (next-random)
  (set! seed (modulo (+ (* seed 1103) 12345) 65536))
  seed)
(define n 2000)
(define (random-list k acc) (if (= k 0) acc (random-list (- k 1) (cons (next-random) acc))))
(define (split l a b)
  (if (null? l) (cons a b) (split (cdr l) (cons (car l) b) a)))
(define (merge a b acc)
  (cond ((null? a) (append-reverse acc b))
        ((null? b) (append-reverse acc a))
        ((<= (car a) (car b)) (merge (cdr a) b (cons (car a) acc)))
        (else (merge a (cdr b) (cons (car b) acc)))))
(define (append-reverse acc tail)
  (if (null? acc) tail (append-reverse (cdr acc) (cons (car acc) tail))))
(define (merge-sort l)
  (if (or (null? l) (null? (cdr l)))
      l
      (let ((halves (split l '() '())))
        (merge (merge-sort (car halves)) (merge-sort (cdr halves)) '()))))
(define (ordered? l) (or (null? (cdr l)) (and (<= (car l) (cadr l)) (ordered? (cdr l)))))
(define (sort-one)
  (let ((sorted (merge-sort (random-list n '()))))
    (and (= n (length sorted)) (ordered? sorted))))
(define (repeat k ok)
  (if (= k 0) ok (repeat (- k 1) (and (sort-one) ok))))
(display (repeat 50 #t))
(newline)
