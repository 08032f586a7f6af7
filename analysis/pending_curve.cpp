// The test's identification texts (see the header).

#include "analysis/pending_curve.h"

char MottxtLine1[82] = "";
char MottxtLine2[82] = "";
char MottxtLine3[82] = "";
char datum[100] = "";
