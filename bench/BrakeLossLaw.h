#pragma once

// Torque in Nm that the brake of a bench model ("TypeOfTesterIndex") loses in its bearings, seals
// and water at the brake-shaft speed x (rpm), beside what the load cell weighs: the tick adds it
// back to the load cell's reading, and the simulated brake loses it. 0 for models without a loss
// curve and at or below each model's threshold speed; types 7 and 8 carry the torque offset
// ("TolvTorqueOffset") in it, type 1 has a second curve for "ChangeLayout1" 1.
double BrakeLoss(int testerType, int changeLayout1, double x, double zqt310Offset);
