#include "platform/shell/LoginManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariant>

namespace plat {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kTestBus = "orvelle-login-manager";

std::string gTestAddress;

QDBusConnection Bus() {
    if (gTestAddress.empty()) return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(QString::fromStdString(gTestAddress), kTestBus);
}

QDBusMessage Call(const QDBusConnection& bus, const QString& path, const char* interface, const char* method,
                  const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message);
}

bool Succeeded(const QDBusMessage& answer) { return answer.type() == QDBusMessage::ReplyMessage; }

// The first value of an answer; invalid for an error.
QVariant Value(const QDBusMessage& answer) {
    return Succeeded(answer) && !answer.arguments().isEmpty() ? answer.arguments().first() : QVariant();
}

// Power off or restart: asked first whether the policy lets this user do it ("yes"), or lets them
// after proving who they are ("challenge": the request is then made interactive, so that the
// system may ask).
bool RequestMachineEnd(const QDBusConnection& bus, const char* can, const char* request) {
    const QString allowed = Value(Call(bus, kManagerPath, kManager, can)).toString();
    if (allowed != "yes" && allowed != "challenge") return false;
    return Succeeded(Call(bus, kManagerPath, kManager, request, {allowed == "challenge"}));
}

bool TerminateOwnSession(const QDBusConnection& bus) {
    const QVariant session = Value(Call(bus, kManagerPath, kManager, "GetSessionByPID",
                                        {static_cast<quint32>(QCoreApplication::applicationPid())}));
    const QString path = session.value<QDBusObjectPath>().path();
    return !path.isEmpty() && Succeeded(Call(bus, path, kSession, "Terminate"));
}

}  // namespace

bool RequestSessionEnd(SessionEnd request) {
#ifdef ORVELLE_TEST_SEAMS
    // A test build never asks the machine's own login manager: only a stand-in on a private bus.
    if (gTestAddress.empty()) return false;
#endif
    const QDBusConnection bus = Bus();
    if (!bus.isConnected()) return false;
    switch (request) {
        case SessionEnd::LogOff:
            return TerminateOwnSession(bus);
        case SessionEnd::PowerOff:
            return RequestMachineEnd(bus, "CanPowerOff", "PowerOff");
        case SessionEnd::Reboot:
            return RequestMachineEnd(bus, "CanReboot", "Reboot");
    }
    return false;
}

LoginManagerBus::LoginManagerBus(const std::string& address) { gTestAddress = address; }

LoginManagerBus::~LoginManagerBus() {
    gTestAddress.clear();
    QDBusConnection::disconnectFromBus(kTestBus);
}

}  // namespace plat
