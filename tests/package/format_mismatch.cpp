// Each call below passes arguments that do not fit its format. The build's
// format checks compile this file once per call (FORMAT_CALL 1 to 5) and
// expect the compiler to report the mismatch every time.
#include "karvel/base/Log.h"
#include "karvel/compat/CString.h"
#include "karvel/ramfile/CRamFile.h"
#include "karvel/text/CTxt.h"

void Calls() {
#if FORMAT_CALL == 1
  karvel::LogTrace("APP", 1, "%s and %d", 42, "oops");
#elif FORMAT_CALL == 2
  karvel::LogBox("Title", "%d", "text");
#elif FORMAT_CALL == 3
  karvel::CTxt t;
  t.Format("%s", 7);
#elif FORMAT_CALL == 4
  karvel::CString s;
  s.Format("%lld", 7);
#elif FORMAT_CALL == 5
  karvel::CRamFile f;
  f.Format("%f", "text");
#endif
}
