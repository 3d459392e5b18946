/*
 * Ties the names that scripts use to the C++ classes behind them. RegisterCreatableClasses goes
 * through the list once, and the Register template chooses for each class between the registry
 * that answers COM lookups and the System object's own table of names. Either way only a creator
 * is stored, and no object of the class is made until one is asked for.
 */
#include "app/creatable_classes.h"

#include "core/class_registry.h"
#include "core/string_list.h"
#include "host/components/script_object.h"
#include "host/script/script_context.h"
#include "library/crypto/cipher.h"
#include "library/crypto/hash.h"
#include "library/crypto/random.h"
#include "library/crypto/rsa.h"
#include "library/identity.h"
#include "library/image.h"
#include "library/net/http_client.h"
#include "library/net/smtp.h"
#include "library/net/udp_socket.h"
#include "library/text/message_manager.h"
#include "library/windows/html_window.h"
#include "server/http/http_server.h"
#include "server/net/tcp_server.h"
#include "storage/database/database.h"
#include "storage/database/recordset.h"
#include "storage/streams/comm_stream.h"
#include "storage/streams/file_stream.h"
#include "storage/streams/pipe_line.h"
#include "system/collections/arguments.h"
#include "system/collections/queue.h"
#include "system/collections/variant_dictionary.h"
#include "system/collections/variant_list.h"
#include "system/system.h"

namespace tavrix {
namespace {

// A class of a script interface has a fixed class id, which its stored objects carry.
template <typename Class>
void Register(std::wstring_view name) {
    // The name "Hash" becomes "Tavrix.Hash".
    const std::wstring prog_id = L"Tavrix." + std::wstring(name);
    // The choice is made at compile time because the second kind of class need not have a
    // kClassId; an ordinary if would not compile for it.
    if constexpr (std::derived_from<Class, CKivObjectBase>) {
        ClassRegistry::Register(prog_id, Class::kClassId, MakeObject<CKivClassFactory>(CreateObjectOf<Class>));
    } else {
        CKivSystem::RegisterTransientClass(prog_id, CreateObjectOf<Class>);
    }
}

}  // namespace

void RegisterCreatableClasses() {
    // The text is what scripts depend on, and it need not follow the class: CKivBaseStream is
    // "Stream". ClassRegistry ignores case and lets a later entry replace an earlier one, so names
    // there must differ in more than capitals.
    Register<CKivScript>(L"Script");
    Register<CKivScriptContext>(L"ScriptContext");
    Register<CKivScriptObject>(L"ScriptObject");
    Register<CKivJobServer>(L"JobServer");
    Register<CKivSocket>(L"Socket");
    Register<CKivTcpServer>(L"TcpServer");
    Register<CKivHttpServer>(L"HttpServer");
    Register<CKivSmtp>(L"Smtp");

    Register<CKivVariantDictionary>(L"Dictionary");
    Register<CKivQueue>(L"Queue");
    Register<CKivArguments>(L"Arguments");
    Register<CKivVariantList>(L"List");
    Register<CKivBaseStream>(L"Stream");
    Register<CKivFileStream>(L"File");
    Register<CKivCommStream>(L"Comm");
    Register<CKivPipeLine>(L"PipeLine");
    Register<CKivIdentity>(L"Identity");

    Register<CKivMessageManager>(L"MessageManager");
    Register<CKivHash>(L"Hash");
    Register<CKivCipher>(L"Cipher");
    Register<CKivRSA>(L"RSA");
    Register<CKivRandom>(L"Random");
    Register<CKivUDPSocket>(L"UDPSocket");
    Register<CKivHttpClient>(L"Http");
    Register<CKivImage>(L"Image");
    Register<CKivHTWindow>(L"HtmlWindow");
    Register<CKivDatabase>(L"Database");
    Register<CKivRecordset>(L"Recordset");

    // Known by class id alone.
    ClassRegistry::Register({}, CKivStringList::kClassId, MakeObject<CKivClassFactory>(CreateObjectOf<CKivStringList>));
}

}  // namespace tavrix
