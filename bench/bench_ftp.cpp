// FTP transfer benchmark (not a test): send and get of a full 1572864-byte image with the
// simulated gateway on loopback, by Kova's FTP client (256-byte blocks, active mode) and by
// curl against the same server in the same run. Prints the best of a few rounds of each.
#include "Simulator.h"
#include "site/FtpTransfer.h"
#include "site/OrvanSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rounds = 5;

double bestOf(const std::function<double()> &round)
{
    double best = 1e9;
    for (int i = 0; i < Rounds; ++i)
        best = std::min(best, round());
    return best;
}

double runCurl(const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    sim::Simulator::Options options;
    options.serveHttp = false;
    sim::Simulator simulator(options);
    sim::GatewayState state;
    state.ip = "127.0.0.2";
    state.mac = "00-11-22-33-44-55";
    simulator.addGateway(state);
    simulator.start();
    const quint16 port = simulator.ftpPort();

    QByteArray image(int(TOrvanSite::MaxSiteSize), '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31) ^ (i >> 9));

    FtpTarget target;
    target.host = "127.0.0.2";
    target.port = port;
    target.user = "admin";
    target.password = "admin";

    qint64 reports = 0;
    const auto progress = [&](qint64) { ++reports; };
    const double kovaSend = bestOf([&] {
        QElapsedTimer t;
        t.start();
        FtpClient client(target);
        client.Connect();
        client.Upload("userpage.qsw", image, progress);
        client.Disconnect();
        return t.nsecsElapsed() / 1e6;
    });
    if (simulator.gateway(0).snapshot().siteImage != image) {
        std::fprintf(stderr, "upload did not arrive intact\n");
        return 1;
    }
    const double kovaGet = bestOf([&] {
        QElapsedTimer t;
        t.start();
        FtpClient client(target);
        client.Connect();
        client.ExpectedSize("userpage.qsw");
        const QByteArray got = client.Download("userpage.qsw", progress);
        client.Disconnect();
        if (got != image) {
            std::fprintf(stderr, "download did not arrive intact\n");
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    });

    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::printf("Kova send %.1f ms, get %.1f ms; curl not found\n", kovaSend, kovaGet);
        return 0;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("userpage.qsw"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
        return 1;
    f.close();
    const QString url = QStringLiteral("ftp://admin:admin@127.0.0.2:%1/userpage.qsw").arg(port);
    const QStringList common = {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--ftp-port"),
                                QStringLiteral("127.0.0.1"), QStringLiteral("--disable-eprt")};
    const double curlSend = bestOf([&] { return runCurl(common + QStringList{QStringLiteral("-T"), source, url}); });
    const QString target2 = dir.filePath(QStringLiteral("back.qsw"));
    const double curlGet = bestOf([&] { return runCurl(common + QStringList{QStringLiteral("-o"), target2, url}); });
    QFile back(target2);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != image) {
        std::fprintf(stderr, "curl's download differs\n");
        return 1;
    }

    std::printf("FTP transfer of %lld bytes on loopback, best of %d rounds\n", qint64(image.size()), Rounds);
    std::printf("%-6s %12s %12s %8s\n", "", "Kova (ms)", "curl (ms)", "ratio");
    std::printf("%-6s %12.1f %12.1f %8.2f\n", "send", kovaSend, curlSend, kovaSend / curlSend);
    std::printf("%-6s %12.1f %12.1f %8.2f\n", "get", kovaGet, curlGet, kovaGet / curlGet);
    std::printf("progress reports per transfer: %lld\n", reports / (2 * Rounds));
    simulator.stop();
    return 0;
}
