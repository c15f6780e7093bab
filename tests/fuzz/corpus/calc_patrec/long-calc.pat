100000
Check Value EQ 3
$A Calc Value / 0
Check $A NoRange 0 1
