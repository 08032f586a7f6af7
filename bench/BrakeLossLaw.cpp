// The brakes' loss laws stand alone, so that the simulated bench loses what the program adds
// back without linking the program's core.
#include "bench/BrakeLossLaw.h"

double BrakeLoss(int testerType, int changeLayout1, double x, double zqt310Offset) {
    auto cubic = [x](double a, double b, double c, double d) {
        return ((a * x + b) * x + c) * x + d;
    };
    switch (testerType) {
    case 0:
        return x > 2000.0 ? 0.0035 * (x - 2000.0) : 0.0;
    case 1:
        if (x <= 500.0) return 0.0;
        return changeLayout1 == 1 ? cubic(2.4704498e-9, 7.7402111e-7, 0.0214959, 1.1443844)
                                  : cubic(3.3487335e-10, 3.3911844e-6, 0.0050759, 0.0194536);
    case 2:
        return x > 500.0 ? cubic(1.6587104e-9, 4.1935748e-8, 0.0209824, 0.2123394) : 0.0;
    case 4:
        return x > 1000.0 ? (1.6873956e-7 * x + 0.0010218) * x - 1.4822204 : 0.0;
    case 7:
        return x > 400.0 ? cubic(4.6296296e-10, 8.1926407e-6, 0.0050224, 2.1721834) + zqt310Offset
                         : 0.0;
    case 8:
        return x > 400.0 ? cubic(5.8598809e-10, 2.5004163e-6, 0.0052585, 1.626418) + zqt310Offset
                         : 0.0;
    default:
        return 0.0;
    }
}
