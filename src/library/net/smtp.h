#pragma once

#include <string>

#include "server/net/socket.h"

namespace tavrix {

// "Tavrix.Smtp": sends mail command by command. For one thread at a time.
//
// A step answers 0 when the server gave the expected reply, else the code that it gave. It answers -1 when no reply
// came, and without sending anything when a name or an address holds a line break. A server that takes too long over
// a reply, or over taking what it is sent, loses the connection, and the step answers -1.
class CKivSmtp : public CKivSafeObject {
public:
    ~CKivSmtp() override { Close(); }

    void Close();
    LONG Connect(const std::string& host, LONG port);
    LONG SSLConnect(const std::string& host, LONG port);
    LONG Hello(const std::string& name);
    LONG MailFrom(const std::string& address);
    LONG RcptTo(const std::string& address);
    // The whole message; none of its lines can end it early.
    LONG SendData(const std::string& text);
    LONG BeginData();
    LONG EndData();
    // Exactly these bytes.
    void WriteData(const std::string& text) { socket_->WriteRaw(text); }
    LONG Reset();
    LONG SendMail(const std::string& from, const std::string& to, const std::string& text);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    // Connects, with the time-outs of a mail client.
    bool Open(const std::string& host, LONG port);
    LONG Command(const std::string& line, LONG expected);
    LONG ReadReply(LONG expected);

    const ComPtr<CKivSocket> socket_ = MakeObject<CKivSocket>();
};

}  // namespace tavrix
