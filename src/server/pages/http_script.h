#pragma once

#include <string>
#include <vector>

#include "host/script/script.h"
#include "server/pages/page_parser.h"

namespace tavrix {

// A server page: text with blocks of script, translated into one program that writes the text by number.
class CKivHttpScript : public CKivScript {
public:
    // "Virtual" includes are taken from `root`.
    CKivHttpScript(std::string root, bool has_session) : root_(std::move(root)), has_session_(has_session) {}

    // As the page's directive says, once it is loaded.
    bool has_session() const { return has_session_; }

    // Empty for a number that names none.
    std::string_view TextBlock(LONG index) const;

private:
    bool AppendSource(std::string_view bytes) override;
    bool TranslatePage(std::string_view page);
    bool Translate(const PagePiece& piece);
    bool Include(const PagePiece& piece);
    void ApplyDirective(std::string_view name, std::string_view value);

    const std::string root_;
    bool has_session_;
    std::vector<std::string> text_blocks_;
};

// A server page, else a plain script. It is not loaded yet.
ComPtr<CKivScript> MakeScriptFor(bool is_page, const std::string& root, bool has_session);

}  // namespace tavrix
