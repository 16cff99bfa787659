;;; psilib.scm -- the standard script library.
;;;
;;; The interpreter's compiler knows only quote, quasiquote, define, begin,
;;; if, set!, lambda, call/cc and macro; every other syntax is defined here
;;; as a macro.  A macro's expander receives the unevaluated argument forms
;;; and answers the form that replaces the call.

;; The handler native code runs after a failed load or evaluation.
(define default-error-handler *initial-error-handler*)

;; map comes first: the expanders below use it, and it needs only the
;; core forms.
(define (map f list . lists)
  ;; f is applied from the first element on (arguments are evaluated
  ;; right to left, so the value is bound first).
  (define (map1 l)
    (if (null? l) '() ((lambda (v) (cons v (map1 (cdr l)))) (f (car l)))))
  (define (any-null? ls)
    (if (null? ls) #f (if (null? (car ls)) #t (any-null? (cdr ls)))))
  (define (mapn ls)
    (if (any-null? ls)
        '()
        ((lambda (v) (cons v (mapn (map1-cdr ls)))) (apply f (map1-car ls)))))
  (define (map1-car ls) (if (null? ls) '() (cons (car (car ls)) (map1-car (cdr ls)))))
  (define (map1-cdr ls) (if (null? ls) '() (cons (cdr (car ls)) (map1-cdr (cdr ls)))))
  (if (null? lists) (map1 list) (mapn (cons list lists))))

;; (let ((v e) ...) body ...) and the named form (let name ((v e) ...) body ...)
(macro (let first . rest)
  (if (symbol? first)
      `((letrec ((,first (lambda ,(map car (car rest)) ,@(cdr rest)))) ,first)
        ,@(map cadr (car rest)))
      `((lambda ,(map car first) ,@rest) ,@(map cadr first))))

;; (let* ((v e) ...) body ...): each binding sees the ones before it.
(macro (let* bindings . body)
  (if (null? bindings)
      `((lambda () ,@body))
      `(let (,(car bindings)) (let* ,(cdr bindings) ,@body))))

;; (letrec ((v e) ...) body ...): the bindings see each other.
(macro (letrec bindings . body)
  `((lambda ()
      ,@(map (lambda (b) `(define ,(car b) ,(cadr b))) bindings)
      ((lambda () ,@body)))))

;; (and e ...)
(macro (and . forms)
  (if (null? forms)
      #t
      (if (null? (cdr forms))
          (car forms)
          `(if ,(car forms) (and ,@(cdr forms)) #f))))

;; (or e ...): each value is computed once.
(macro (or . forms)
  (if (null? forms)
      #f
      (if (null? (cdr forms))
          (car forms)
          (let ((t (gensym "or")))
            `(let ((,t ,(car forms))) (if ,t ,t (or ,@(cdr forms))))))))

;; (cond (test body ...) (test => receiver) (test) ... (else body ...))
(macro (cond . clauses)
  (if (null? clauses)
      '*unspecified*
      (let ((clause (car clauses)) (rest (cdr clauses)))
        (if (eq? (car clause) 'else)
            `(begin ,@(cdr clause))
            (if (null? (cdr clause))
                (let ((t (gensym "cond")))
                  `(let ((,t ,(car clause))) (if ,t ,t (cond ,@rest))))
                (if (eq? (cadr clause) '=>)
                    (let ((t (gensym "cond")))
                      `(let ((,t ,(car clause)))
                         (if ,t (,(caddr clause) ,t) (cond ,@rest))))
                    `(if ,(car clause) (begin ,@(cdr clause)) (cond ,@rest))))))))

;; (case key ((datum ...) body ...) ... (else body ...))
(macro (case key . clauses)
  (let ((k (gensym "case")))
    `(let ((,k ,key))
       (cond ,@(map (lambda (clause)
                      (if (eq? (car clause) 'else)
                          clause
                          `((memv ,k ',(car clause)) ,@(cdr clause))))
                    clauses)))))

;; (do ((var init step) ...) (test result ...) body ...)
(macro (do specs end . body)
  (let ((loop (gensym "do")))
    `(let ,loop ,(map (lambda (s) (list (car s) (cadr s))) specs)
       (if ,(car end)
           (begin *unspecified* ,@(cdr end))
           (begin ,@body
                  (,loop ,@(map (lambda (s) (if (null? (cddr s)) (car s) (caddr s)))
                                specs)))))))

;; (delay e): a promise, computed once by force.
(macro (delay expression)
  `(make-promise (lambda () ,expression)))

(define (make-promise thunk)
  (let ((done #f) (value #f))
    (lambda ()
      (if done
          value
          (let ((v (thunk)))
            (if done value (begin (set! done #t) (set! value v) v)))))))

(define (force promise) (promise))

(define (for-each f list . lists)
  (if (null? lists)
      (let loop ((l list))
        (if (pair? l) (begin (f (car l)) (loop (cdr l)))))
      (let loop ((ls (cons list lists)))
        (if (not (memq #t (map null? ls)))
            (begin (apply f (map car ls)) (loop (map cdr ls))))))
  *unspecified*)

(define (call-with-current-continuation f) (call/cc f))

;; Definitions below yield to a primitive of the same name that a module
;; installed (the expander looks at the global table when the form is
;; compiled).
(macro (define-missing form . body)
  (let ((name (if (pair? form) (car form) form)))
    (if (hash-symbol-bound? (hash-insert! (namespace) (symbol->string name)))
        `',name
        `(define ,form ,@body))))

;; The procedure the interpreter calls at shut-down; applications replace it.
(define (*psi-shutdown-hook*) *unspecified*)

;;; Files and ports.

(define-missing (call-with-input-file name proc)
  (let* ((port (open-input-file name))
         (result (proc port)))
    (close-input-port port)
    result))

(define-missing (call-with-output-file name proc)
  (let* ((port (open-output-file name))
         (result (proc port)))
    (close-output-port port)
    result))

(define-missing (with-input-from-file name thunk)
  (let* ((port (open-input-file name))
         (saved (current-input-port)))
    (set-current-input-port! port)
    (let ((result (thunk)))
      (set-current-input-port! saved)
      (close-input-port port)
      result)))

(define-missing (with-output-to-file name thunk)
  (let* ((port (open-output-file name))
         (saved (current-output-port)))
    (set-current-output-port! port)
    (let ((result (thunk)))
      (set-current-output-port! saved)
      (close-output-port port)
      result)))

;; Every port of the interpreter delivers at once or reports the end.
(define-missing (char-ready? . port) #t)

;;; Numbers.

(define-missing (exact->inexact x) x)
(define-missing (inexact->exact x) x)

(define-missing (numerator q)
  (if (integer? q) q (error 'INVARGS 'psilib 'numerator q)))

(define-missing (denominator q)
  (if (integer? q) (if (exact? q) 1 (exact->inexact 1)) (error 'INVARGS 'psilib 'denominator q)))

;; Simplest rational within y of x: only integers are rational here.
(define-missing (rationalize x y)
  (let ((lo (- x y)) (hi (+ x y)))
    (cond ((and (<= lo 0) (>= hi 0)) 0)
          ((positive? lo) (ceiling lo))
          (else (floor hi)))))

(define-missing (real-part z) z)
(define-missing (imag-part z) 0)
(define-missing (magnitude z) (abs z))
(define-missing (angle z) (if (negative? z) (* 4 (atan 1)) 0))
(define-missing (make-rectangular x y)
  (if (zero? y) x (error 'INVARGS 'psilib 'make-rectangular y)))
(define-missing (make-polar r a)
  (if (zero? a) r (error 'INVARGS 'psilib 'make-polar a)))


;;; Display options.

;; (load-styles path): applies a text styles file to the current document's
;; display options through the "Styles" primitives.  The file is data: one
;; datum is read and never evaluated, so a file from elsewhere cannot run a
;; script.  It is a list of the version number 1 and entries, each a name
;; and a list of properties; ".GLOBAL" sets the global properties, any other
;; name is created when missing and then set.  Other items are skipped.
;; Answers #t, or #f when the file is not a text styles file.
(define (load-styles path)
  (define (entry? item)
    (and (list? item) (= (length item) 2) (string? (car item)) (list? (cadr item))))
  (define (load-entry name properties)
    (cond ((string=? name ".GLOBAL")
           (if (pair? properties) (**set-global-styles** properties)))
          (else
           (if (not (**style-exists?** name)) (**create-style** name))
           (if (pair? properties) (**set-styles** name properties)))))
  (let* ((port (open-input-file path))
         (datum (read port)))
    (close-input-port port)
    (if (and (pair? datum) (list? datum) (eqv? (car datum) 1))
        (begin
          (for-each (lambda (item) (if (entry? item) (load-entry (car item) (cadr item))))
                    (cdr datum))
          #t)
        #f)))
