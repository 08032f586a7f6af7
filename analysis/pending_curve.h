#pragma once
// The test's identification texts, owned by the curve file and the engine identification panel,
// which are being written elsewhere; only the records the report reads, so that it builds.

#include <mutex>

// The three engine description lines and the date text of the curve in memory. Guarded by
// CurveLock, like the curve they describe.
extern char MottxtLine1[82];
extern char MottxtLine2[82];
extern char MottxtLine3[82];
extern char datum[100];
