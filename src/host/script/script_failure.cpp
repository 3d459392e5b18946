#include "host/script/script_failure.h"

#include "platform/format.h"

namespace tavrix {

std::string ScriptFailure::Report(std::string_view description_label) const {
    std::string text = source + "\n";
    if (number != 0) text += Format("Error Number: %08lX\n", number);
    return text.append(Format("File: %s\nLine: %ld\n", file.c_str(), line))
        .append(description_label)
        .append(description);
}

std::string ScriptFailure::Summary() const {
    return Format("File \"%s\", Line %ld : ", file.c_str(), line) + description;
}

}  // namespace tavrix
