Duration test
;2500;100;26.2;80;90;75;1100;3;50;10;600;610
End of test
