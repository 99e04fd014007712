# The toolkit peer: a Tk window of the same 37 number buttons laid out as the
# table (zero down the left, three rows of twelve), 620 x 190.
wm title . "Tk grid"
wm geometry . 620x190+0+0
. configure -background #f0f0f0
set reds {1 3 5 7 9 12 14 16 18 19 21 23 25 27 30 32 34 36}
button .n0 -text 0 -background #008000 -foreground white -activebackground #008000 -borderwidth 2 \
    -highlightthickness 0 -font {Times 12 bold}
place .n0 -x 10 -y 10 -width 40 -height 150
for {set n 1} {$n <= 36} {incr n} {
  set column [expr {($n - 1) / 3}]
  set row [expr {2 - ($n - 1) % 3}]
  set colour [expr {$n in $reds ? "#c00000" : "#000000"}]
  button .n$n -text $n -background $colour -foreground white -activebackground $colour -borderwidth 2 \
      -highlightthickness 0 -font {Times 12 bold}
  place .n$n -x [expr {50 + $column * 46}] -y [expr {10 + $row * 50}] -width 46 -height 50
}
