;Revolutions;Torque;Power;CoollantTemp;OilTemp;    AuxTemp;ManifoldPress;OilPressure;ThrottlePos;RemotePot;Exhaust1;Exhaust2;Time
;2105.08;49.34;10.88;48.19;42.46;50.98;0.90;2.93;39.97;0.00;487.12;472.30;14:07:37;
;1987.83;46.60;9.70;48.84;43.14;51.65;0.90;2.72;39.97;0.00;476.41;461.48;14:07:38;
--- End of Test ---
