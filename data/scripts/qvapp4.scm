;;; qvapp4.scm: the application library of Quorvel PRO, loaded at
;;; start-up after the standard library (its path is in
;;; `application-library').
;;;
;;; The shell looks up a few procedures by name when a script defines
;;; them (error-alert, info-alert, want-to-cancel, and the hooks
;;; *application-loaded-hook*, *event-loop-startup-hook* and
;;; *psi-shutdown-hook*); this library defines none of them, so the
;;; program's own alerts and start-up stand.
