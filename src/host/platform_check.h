#pragma once

namespace tavrix {

// Windows 98, NT 4.0 with Service Pack 4, or anything later; and Internet Explorer, which brings the script engines.
bool IsSuitablePlatform();

}  // namespace tavrix
