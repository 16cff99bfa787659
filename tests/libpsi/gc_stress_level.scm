;; Loaded before a script test: collect at every allocation, so a primitive
;; that holds a cell unrooted across an allocation fails at once.
(psi-self-test-level 2)
