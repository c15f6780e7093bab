100000
; swing pattern
$Top Scan PivotMax For 3 2
Check Value GT 5
$Low Scan PivotMin 5Min 2
$D Calc $Top - $Low
Check $D Range 1 10
TimeDifferenceNow $Top
Check Time GE 9:30
SetOutput 2
