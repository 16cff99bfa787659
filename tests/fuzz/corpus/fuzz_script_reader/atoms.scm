#(1 "s\n" #\space #\x41 'q [a . b]) ; c
#!optional -12 #x1F 1/2 1.5