// Settings that only the test suite gives, so that it reaches a limit or a deadline in seconds rather than minutes:
// environment variables whose names begin with TAVRIX_TEST_. A server in use never sets them. Free of Windows
// headers; any thread.
#pragma once

namespace tavrix {

// The positive whole number that the variable holds, or `otherwise` when it is not set or holds anything else.
unsigned long TestSetting(const char* name, unsigned long otherwise);

}  // namespace tavrix
