// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusContext>
#include <QTest>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "private_bus.h"

namespace vastrel {
namespace {

using namespace std::chrono_literals;

// Stands in for the desktop's notification service, recording what it was asked to show.
class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotifications(bool answers) : answers_(answers) {}
    std::vector<std::string> shown;  // "app|icon|summary|body|timeout"

public slots:
    // Q_SCRIPTABLE is needed because the object is registered with ExportScriptableSlots. The
    // parameter types form the D-Bus signature, so changing one would stop calls from matching.
    Q_SCRIPTABLE uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        (void)replaces, (void)actions, (void)hints;
        shown.push_back((app + "|" + icon + "|" + summary + "|" + body + "|" + QString::number(timeout)).toStdString());
        // With a delayed reply Qt sends nothing when the slot returns, so the 7 below never
        // reaches the caller.
        if (!answers_) setDelayedReply(true);  // and never answers
        return 7;
    }

private:
    bool answers_;
};

// The notifier's message reaches the service with the toast's words; with no service, or one that
// never answers, nothing fails and the process is let go once the call has settled.
TEST(DesktopNotifier, PostsTheWordsAndSettlesWhateverTheServiceDoes) {
    // The silent service still expects one message, since Notify records the call before it
    // withholds the reply.
    const struct {
        const char* name;
        bool service;
        bool answers;
        std::size_t shown;
    } cases[] = {
        {"a service that answers", true, true, 1},
        {"no service", false, false, 0},
        {"a service that never answers", true, false, 1},
    };
    for (const auto& c : cases) {
        // A new bus for each case keeps a service name registered in one from being found in the
        // next.
        test::PrivateBus bus;
        ASSERT_EQ(bus.error(), "") << "the tests need a private D-Bus";
        FakeNotifications fake(c.answers);
        QDBusConnection service = bus.connect();
        if (c.service) {
            // The object is registered before the name, so whoever finds the name also finds the
            // object behind it.
            ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                               QDBusConnection::ExportScriptableSlots));
            ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        }
        DesktopNotifier notifier(bus.connect(), 500ms);
        bool settled = false;
        // Connected before post so that the signal cannot be missed.
        QObject::connect(&notifier, &DesktopNotifier::settled, [&settled] { settled = true; });
        notifier.post(QStringLiteral("Freed 1.2 GB"), QStringLiteral("3 categories cleaned"));
        // Checked before the event loop runs again: the call must count as pending even when no
        // service exists.
        EXPECT_TRUE(notifier.pending()) << c.name;
        // Waiting also runs the event loop, which the fake needs to receive the call in this same
        // thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, 20000)) << c.name;
        EXPECT_FALSE(notifier.pending()) << c.name;
        // An ASSERT, because shown[0] below must not be read from an empty list.
        ASSERT_EQ(fake.shown.size(), c.shown) << c.name;
        if (c.shown)
            EXPECT_EQ(fake.shown[0], QCoreApplication::applicationName().toStdString() +
                                         "|org.vastrel.Studio|Freed 1.2 GB|3 categories cleaned|-1")
                << c.name;
    }
}

}  // namespace
}  // namespace vastrel

#include "desktop_notifier_test.moc"
