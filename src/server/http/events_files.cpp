/*
 * Recognizes events files in two steps. known_names, shared by the whole process, answers from the
 * file name alone; an EventsFiles object then compares canonical paths with those its constructor
 * took from the hosts. The name test can only rule a file out, so NoteName has to run for a name
 * before MayBeOne can find it.
 */
#include "server/http/events_files.h"

#include <set>

#include "platform/file_path.h"
#include "platform/lock.h"
#include "server/http/http_host.h"
#include "storage/files/disk_source.h"

namespace tavrix {
namespace {

using Names = std::set<std::wstring, std::less<>>;

// Folded. Names are only ever added: it is only a first sieve.
Guarded<std::shared_ptr<const Names>> known_names(std::make_shared<const Names>());

std::wstring FoldedNameOf(std::string_view file_path) {
    const std::wstring path = Widen(file_path);
    return FoldedFileName(std::wstring_view(path).substr(path.rfind(L'\\') + 1));
}

}  // namespace

EventsFiles::EventsFiles(const CKivDictionary& hosts) {
    for (const ComPtr<CKivHttpHost>& host : CKivHttpHost::AllBelow(hosts)) {
        const std::string& sink = host->settings()->event_sink;
        if (std::wstring file; SUCCEEDED(CanonicalPathOf(PathOnDisk(Widen(sink)), &file))) files_.push_back(file);
    }
}

bool EventsFiles::Reaches(const std::wstring& path, bool as_folder) const {
    std::wstring reached;
    // A path that can't be resolved counts as reached, which errs towards refusal.
    if (FAILED(CanonicalPathOf(path, &reached))) return true;
    if (reached.ends_with(L'\\')) reached.pop_back();
    return std::ranges::any_of(files_, [&](const std::wstring& file) {
        // The added backslash keeps C:\app from matching a file below C:\apple.
        return file == reached || (as_folder && file.starts_with(reached + L'\\'));
    });
}

bool EventsFiles::MayBeOne(std::string_view file_path) {
    const std::shared_ptr<const Names> names = known_names.Get();
    return names->contains(FoldedNameOf(file_path));
}

void EventsFiles::NoteName(std::string_view file_path) {
    std::wstring name = FoldedNameOf(file_path);
    if (known_names.Get()->contains(name)) return;
    static CriticalSection adding;
    // Writers take turns, since two copies made from one snapshot would lose a name; readers keep
    // the set they already hold.
    ScopedLock lock(adding);
    auto names = std::make_shared<Names>(*known_names.Get());
    names->insert(std::move(name));
    known_names.Set(std::move(names));
}

}  // namespace tavrix
