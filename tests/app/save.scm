; Saves the page opened from the command line under a new name and
; exports it to a third file, once the program has started.
(define (*event-loop-startup-hook*)
  (do-command 'save-as "saved.htm")
  (do-command 'export "exported.htm"))
