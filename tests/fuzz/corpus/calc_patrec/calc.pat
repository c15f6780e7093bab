Check Value EQ 3
$A Calc Value / 0
Check $A NoRange 0 1
Scan ValueNow LT 100 Back
Calc Points * 2
