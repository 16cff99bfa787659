;;; Numeric procedures, the floating-point type and the numeric hooks.
(load "harness.scm")

(define (flonum? x) (and (number? x) (inexact? x)))

;; Numeric equality element by element (equal? tells 2 from 2.0).
(define (check= name expected actual)
  (define (same a b)
    (cond ((and (number? a) (number? b)) (= a b))
          ((and (pair? a) (pair? b)) (and (same (car a) (car b)) (same (cdr a) (cdr b))))
          (else (equal? a b))))
  (if (same expected actual)
      (set! *passed* (+ *passed* 1))
      (fail name 'expected expected 'got actual)))

;; Identities and argument counts.
(check "identities" '(0 1 -1 0 1) (list (+) (*) (bit-and) (gcd) (lcm)))
(check-error "(-)" "LESSARGS" (lambda () (-)))
(check-error "(max)" "LESSARGS" (lambda () (max)))
(check-error "(- 1 2 3)" "MOREARGS" (lambda () (- 1 2 3)) '(3))
(check-error "+ non-number" "INVARGS" (lambda () (+ 1 'a)) 'a)
(check-error "- non-number first" "INVARGS" (lambda () (- 'a 'b)) 'a)

;; Comparison chains: adjacent pairs only.
(check "chains" '(#f #t #t #t #f #t) (list (< 1 2 2) (<= 1 2 2) (!= 1 2 1) (= 3 3 3) (> 3 2 2) (>= 3 2 2)))
(check "one argument" #t (< 5))
(check-error "< none" "LESSARGS" (lambda () (<)))
(check-error "< non-number" "INVARGS" (lambda () (< 1 'x)) 'x)
(check "flonum chain" #f (< 1.5 3.5 2.5))
(check "flonum !=" #t (!= 1.5 2.5 1.5))
(check "mixed chain" #t (< 1 1.5 2))

;; max and min.
(define three 1000)
(define also (+ 999 1))
(check "max first of equals" #t (eq? three (max three also)))
(check= "max flonum" 2.5 (max 1 2.5))
(check "min" -3 (min 4 -3 7))
(check-true "max flonum result" (flonum? (max 3 1.5)))

;; Integer division, sound signs.
(check "modulo" '(1 -1 0 0) (list (modulo -7 2) (modulo 7 -2) (modulo 4 -2) (modulo -4 2)))
(check "remainder" '(-1 1) (list (remainder -7 2) (remainder 7 -2)))
(check "quotient" '(-3 3) (list (quotient -7 2) (quotient -7 -2)))
(check-error "quotient by zero" "INVARGS" (lambda () (quotient 1 0)) 0)
(check-error "modulo by zero" "INVARGS" (lambda () (modulo 1 0)) 0)
(define most-negative (- -2147483647 1))
(check "most negative / -1" (list most-negative 0 0)
       (list (quotient most-negative -1) (remainder most-negative -1) (modulo most-negative -1)))
(check "fixnum wrap" most-negative (+ 2147483647 1))

;; gcd and lcm.
(check "gcd" '(4 2 0 6) (list (gcd -4) (gcd -4 6) (gcd 0 0) (gcd 12 18 -6)))
(check "lcm" '(12 12 0) (list (lcm 4 6) (lcm -4 6) (lcm 0 5)))

;; Predicates.
(check "integer?" '(#t #f #t #f) (list (integer? 5) (integer? 1.5) (integer? (->flonum 2)) (integer? 'a)))
(check "rational?" '(#t #f) (list (rational? 5) (rational? 1.5)))
(check "real?" '(#t #t #f) (list (real? 5) (real? 1.5) (real? "5")))
(check "complex? number?" '(#t #t #f) (list (complex? 1) (number? 2.5) (number? #\a)))
(check "exact?" '(#t #f) (list (exact? 1) (exact? 1.5)))
(check "inexact?" '(#f #t) (list (inexact? 1) (inexact? 1.5)))
(check-error "exact? non-number" "INVARGS" (lambda () (exact? 'a)))
(check "sign" '(#t #f #t #t #f) (list (zero? 0) (zero? 1) (positive? 1) (negative? -1) (negative? 0)))
(check "parity" '(#t #f #t) (list (odd? -3) (odd? 4) (even? 0)))
(check "flonum parity" '(#f #f) (list (even? 1.5) (odd? 1.5)))
(check "flonum sign" '(#t #f) (list (negative? -0.5) (positive? -0.5)))
(check-error "zero? non-number" "INVARGS" (lambda () (zero? "0")))

;; Bits.
(check "bits" '(-1 1 7 6) (list (bit-not 0) (bit-and 5 3) (bit-or 5 3) (bit-xor 5 3)))
(check-error "bit-and flonum" "INVARGS" (lambda () (bit-and 1 1.5)) 1.5)

;; Conversions.
(check "char->integer" 97 (char->integer #\a))
(check "integer->char" #\A (integer->char 65))
(check-error "integer->char 256" "INVARGS" (lambda () (integer->char 256)) 256)
(check-error "integer->char -1" "INVARGS" (lambda () (integer->char -1)) -1)
(check-error "integer->char flonum" "INVARGS" (lambda () (integer->char 65.5)))
(check "number->string radix" '("ff" "-101" "777" "10") (list (number->string 255 16) (number->string -5 2) (number->string 511 8) (number->string 10)))
(check "number->string most negative" "-2147483648" (number->string most-negative))
(check-error "number->string radix 3" "INVARGS" (lambda () (number->string 5 3)) 3)
(check-error "number->string flonum radix" "INVARGS" (lambda () (number->string 1.5 16)) '(16))
(check "number->string flonum" "1.5" (number->string 1.5))
(check "string->number" '(42 -7 255 #f #f) (list (string->number "42") (string->number "-7") (string->number "ff" 16) (string->number "abc") (string->number "")))
(check-error "string->number radix 7" "INVARGS" (lambda () (string->number "1" 7)) 7)
(check= "string->number flonum" 2.5 (string->number "2.5"))
(check-true "big literal reads as flonum" (flonum? 12345678901))
;; With only the floating-point type installed the reader reports ratios and
;; exact fractions in source code; string->number answers #f for them and
;; for every other text that gives no number.
(check-error "read ratio" "FIXNUMFRAC" (lambda () (read (open-input-string "1/2"))))
(check-error "read exact fraction" "BADNUMBER" (lambda () (read (open-input-string "#e1.5"))))
(check-error "read zero denominator" "BADNUMBER" (lambda () (read (open-input-string "#i1/0"))))
(check "string->number no number"
       '(#f #f #f #f #f #f #f #f #f #f #f #f #f #f #f)
       (map string->number '("1/0" "1/2" "-3/4" "1/" "#e1.5" "#e1e3" "#i" "#" "1/0i" "+#.#" "#i1/0" "#x1/0"
                             "#b#i1" "1.5e" ".")))
(check "string->number no number in radix 16" '(#f #f) (list (string->number "ff/2" 16) (string->number "1.5" 16)))
(check= "string->number inexact ratio" '(0.5 -0.75) (list (string->number "#i1/2") (string->number "#i-3/4")))
(check= "string->number inexact in radix 16" '(255 4294967295 -255)
        (list (string->number "#iff" 16) (string->number "ffffffff" 16) (string->number "#x-ff")))
(check= "exponent" 1500 (string->number "1.5e3"))
(check-true "big literal value" (> 12345678901 2147483647))

;; Rounding: generic forms answer fixnums unchanged; the floating-point
;; module's forms answer flonums.
(check= "round halves to even" '(2 4 -2 0) (list (round 2.5) (round 3.5) (round -2.5) (round 0.5)))
(check-true "floor of fixnum is flonum" (flonum? (floor 5)))
(check= "floor ceiling truncate" '(-2 -1 -1) (list (floor -1.5) (ceiling -1.5) (truncate -1.5)))
(check-error "floor non-number" "INVARGS" (lambda () (floor 'a)))

;; Floating-point arithmetic.
(check= "(/ 4 2)" 2 (/ 4 2))
(check-true "(/ 4 2) flonum" (flonum? (/ 4 2)))
(check= "(/ 2)" 0.5 (/ 2))
(check-error "(/ 0)" "MOVERFLOW" (lambda () (/ 0)))
(check-error "(/ 1 0.0)" "MOVERFLOW" (lambda () (/ 1 (->flonum 0))))
(check-error "(/)" "LESSARGS" (lambda () (/)))
(check-error "(/ 1 2 3)" "MOREARGS" (lambda () (/ 1 2 3)))
(check "(* 0 1.5) fixnum" #t (exact? (* 0 1.5)))
(check "(* 2.5 0) fixnum" #t (exact? (* 2.5 0)))
(check-true "(+ 1 2.5) flonum" (flonum? (+ 1 2.5)))
(check= "flonum sum" 3.5 (+ 1 2.5))
(check= "flonum difference" -1.5 (- 1 2.5))
(check= "flonum negation" -2.5 (- 2.5))
(check= "flonum abs" 2.5 (abs -2.5))
(check= "flonum 1+" 3.5 (1+ 2.5))
(check= "modulo flonum zero remainder" 0 (modulo (->flonum 4) (->flonum -2)))
(check= "modulo flonum" 1 (modulo (->flonum -7) 2))
(check= "quotient flonum truncates" -3 (quotient (->flonum -7) 2))
(check-error "quotient non-integral" "INVARGS" (lambda () (quotient 1.5 1)))
(check-error "remainder flonum by zero" "INVARGS" (lambda () (remainder (->flonum 4) (->flonum 0))))
(check= "gcd flonum" 6 (gcd (->flonum 12) 18))
(check= "expt" '(1 1 8 0.5) (list (expt 0 0) (expt (->flonum 0) 0) (expt 2 3) (expt 2 -1)))
(check= "sqrt" 4 (sqrt 16))
(check-true "log -1 is NaN" (let ((x (log -1))) (not (= x x))))
(check-error "asin 2" "MDOMAIN" (lambda () (asin 2)))
(check "atan 2 args" #t (< 0.78 (atan 1 1) 0.79))
(check-error "atan none" "LESSARGS" (lambda () (atan)))
(check "exact->inexact" #t (inexact? (exact->inexact 1)))
(check= "exact->inexact of flonum" 1.5 (exact->inexact 1.5))
(check "inexact->exact integral" 3 (inexact->exact (->flonum 3)))
(check "inexact->exact is exact" #t (exact? (inexact->exact (->flonum 3))))
(check-true "inexact->exact big stays flonum" (flonum? (inexact->exact 12345678901)))
(check-error "inexact->exact non-integral" "INVARGS" (lambda () (inexact->exact 1.5)))
(check "->flonum" #t (inexact? (->flonum 5)))
(check-error "->flonum non-number" "INVARGS" (lambda () (->flonum "5")))
(check "eqv? 2 2.0" #t (eqv? 2 (->flonum 2)))
(check "memv flonum" '(2 3) (memv (->flonum 2) '(1 2 3)))

;; Random numbers: the specified generator.
(set-random-seed! 1)
(check "random sequence" '(16838 5758 10113) (let* ((a (random)) (b (random)) (c (random))) (list a b c)))
(set-random-seed! 1)
(check "random modulo" (remainder 16838 10) (random 10))
(check-error "random 0" "MRANGE" (lambda () (random 0)))
(check-error "random 1 2" "WRONGNARGS" (lambda () (random 1 2)))
(check-error "random non-integer" "INVARGS" (lambda () (random 'a)))
(check-error "set-random-seed! non-integer" "INVARGS" (lambda () (set-random-seed! 'a)))

(finish)
