// The print system on CUPS: the default destination as libcups finds it (the
// LPDEST and PRINTER environment variables, lpoptions, the server's
// default), its default media, a PDF job, and the job's state read back over
// IPP until it ends.
//
// libcups (and with it gnutls, Kerberos and Avahi) is loaded only when a
// print job first needs it, not when the program starts: the program does
// not link it, and every call below goes through the table of its functions
// that the first Session fills.
#include <cups/cups.h>
#include <cups/pwg.h>
#include <dlfcn.h>

#include <QSizeF>
#include <QStringList>
#include <cstdlib>
#include <string>
#include <string_view>
#include <chrono>
#include <thread>

#include "ui/toolkit/print_system.h"
#include "ui/toolkit/text.h"

namespace quorvantis::toolkit::print_system {

namespace {

// The functions of libcups the print jobs call, looked up in the library
// when it is first needed.
#define QUORVANTIS_CUPS_FUNCTIONS(F)                                                                             \
    F(cupsServer) F(ippPort) F(cupsLastErrorString) F(ippErrorString) F(cupsLastError) F(cupsSetPasswordCB2)     \
    F(httpConnect2) F(cupsEncryption) F(httpSetTimeout) F(httpClose) F(cupsGetNamedDest) F(httpAssembleURI)     \
    F(ippNewRequest) F(ippAddString) F(ippAddStrings) F(cupsDoRequest) F(ippGetString) F(ippFindAttribute)       \
    F(ippGetInteger) F(ippGetCount) F(pwgMediaForPWG) F(ippDelete) F(cupsFreeDests) F(cupsPrintFile2) F(cupsUser)

struct Cups {
#define QUORVANTIS_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    QUORVANTIS_CUPS_FUNCTIONS(QUORVANTIS_CUPS_POINTER)
#undef QUORVANTIS_CUPS_POINTER
    QString failure;  // why the library could not be loaded; empty when it was
};

// libcups, loaded once for the rest of the program's life (the first caller
// loads it; callers on other threads wait for it).
const Cups& cups() {
    static const Cups loaded = [] {
        Cups table;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            table.failure = QStringLiteral("the print system's library cannot be loaded: %1.")
                                .arg(QString::fromLocal8Bit(dlerror()));
            return table;
        }
#define QUORVANTIS_CUPS_LOOKUP(name)                                                                           \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(library, #name));                                 \
    if (!table.name && table.failure.isEmpty())                                                                 \
        table.failure = QStringLiteral("the print system's library lacks %1.").arg(QLatin1String(#name));
        QUORVANTIS_CUPS_FUNCTIONS(QUORVANTIS_CUPS_LOOKUP)
#undef QUORVANTIS_CUPS_LOOKUP
        return table;
    }();
    return loaded;
}

using Clock = std::chrono::steady_clock;

// How long the server may stay silent within one request before it counts
// as not answering.
constexpr std::chrono::seconds kAnswerTime{10};
// How long a job may take from its submission to its end.
constexpr std::chrono::minutes kJobTime{2};
constexpr std::chrono::milliseconds kPollInterval{250};

QString quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

// The server as the user would name it: a local socket's path, or host:port.
QString serverName() {
    const QString host = QString::fromLocal8Bit(cups().cupsServer());
    if (host.startsWith('/')) return host;
    return QStringLiteral("%1:%2").arg(host).arg(cups().ippPort());
}

// CUPS's own explanation of the last error, without its closing full stop.
QString lastErrorText() {
    QString text = QString::fromUtf8(cups().cupsLastErrorString()).trimmed();
    while (text.endsWith('.')) text.chop(1);
    return text.isEmpty() ? QString::fromUtf8(cups().ippErrorString(cups().cupsLastError())) : text;
}

// The destination that LPDEST or PRINTER names, as libcups reads them.
QString environmentDestination() {
    if (const char* dest = getenv("LPDEST")) return QString::fromLocal8Bit(dest);
    if (const char* printer = getenv("PRINTER"); printer && std::string_view(printer) != "lp")
        return QString::fromLocal8Bit(printer);
    return {};
}

const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

struct Session::Impl {
    const std::atomic<bool>& stop;
    http_t* http = nullptr;
    QString connectFailure;
    Clock::time_point deadline;  // of the request under way
    bool timedOut = false;

    explicit Impl(const std::atomic<bool>& stopFlag) : stop(stopFlag) {
        if (!cups().failure.isEmpty()) {
            connectFailure = cups().failure;
            return;
        }
        // A server that asks for a password gets none: nobody could answer
        // a prompt on this thread.
        cups().cupsSetPasswordCB2(noPassword, nullptr);
        int cancel = 0;
        http = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC, cups().cupsEncryption(),
                                   1, int(std::chrono::milliseconds(kAnswerTime).count()), &cancel);
        if (!http) {
            connectFailure = QStringLiteral("the print server %1 cannot be reached.").arg(serverName());
            return;
        }
        // Every wait for the server wakes up four times a second to see
        // whether the job is still wanted and the server still in time.
        cups().httpSetTimeout(http, 0.25, &Impl::onWait, this);
    }

    ~Impl() {
        if (http) cups().httpClose(http);
    }

    static int onWait(http_t*, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->stop) return 0;
        if (Clock::now() >= self->deadline) {
            self->timedOut = true;
            return 0;
        }
        return 1;
    }

    // Starts the clock for one request.
    void arm() {
        deadline = Clock::now() + kAnswerTime;
        timedOut = false;
    }

    // Why a request that got no answer failed.
    QString noAnswer() const {
        if (timedOut)
            return QStringLiteral("the print server %1 did not answer within %2 seconds.")
                .arg(serverName())
                .arg(kAnswerTime.count());
        return QStringLiteral("the print server %1 failed: %2.").arg(serverName(), lastErrorText());
    }
};

Session::Session(const std::atomic<bool>& stop) : impl_(std::make_unique<Impl>(stop)) {}

Session::~Session() = default;

Result<Printer> Session::defaultPrinter() {
    if (!impl_->http) return failure(impl_->connectFailure);
    impl_->arm();
    cups_dest_t* dest = cups().cupsGetNamedDest(impl_->http, nullptr, nullptr);
    if (!dest) {
        if (impl_->timedOut || impl_->stop || cups().cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            return failure(impl_->noAnswer());
        const QString named = environmentDestination();
        if (!named.isEmpty())
            return failure(QStringLiteral("the printer %1 does not exist.").arg(quoted(named)));
        return failure(QStringLiteral("no default printer is installed."));
    }
    Printer printer{QString::fromUtf8(dest->name), std::nullopt};
    // The paper the queue prints on unless told otherwise.
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups().ippPort(),
                    ("/printers/" + std::string(dest->name)).c_str());
    ipp_t* request = cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media-default");
    impl_->arm();
    if (ipp_t* response = cups().cupsDoRequest(impl_->http, request, "/")) {
        if (const char* media = cups().ippGetString(cups().ippFindAttribute(response, "media-default", IPP_TAG_ZERO), 0, nullptr))
            if (const pwg_media_t* size = cups().pwgMediaForPWG(media); size && size->width > 0 && size->length > 0)
                printer.paper = QPageSize(QSizeF(size->width / 100.0, size->length / 100.0), QPageSize::Millimeter,
                                          QString(), QPageSize::FuzzyMatch);
        cups().ippDelete(response);
    }
    cups().cupsFreeDests(1, dest);
    if (impl_->timedOut) return failure(impl_->noAnswer());
    return printer;
}

Result<int> Session::submitPdf(const QString& printer, const QString& path, const QString& title) {
    if (!impl_->http) return failure(impl_->connectFailure);
    impl_->arm();
    const int job = cups().cupsPrintFile2(impl_->http, printer.toUtf8().constData(), path.toLocal8Bit().constData(),
                                   title.toUtf8().constData(), 0, nullptr);
    if (job > 0) return job;
    if (impl_->timedOut || impl_->stop) return failure(impl_->noAnswer());
    switch (cups().cupsLastError()) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return failure(QStringLiteral("the printer %1 refused the job: it is not accepting jobs.").arg(quoted(printer)));
        case IPP_STATUS_ERROR_NOT_FOUND:
            return failure(QStringLiteral("the printer %1 does not exist.").arg(quoted(printer)));
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_INTERNAL:
            return failure(impl_->noAnswer());
        default:
            return failure(QStringLiteral("the printer %1 refused the job: %2.").arg(quoted(printer), lastErrorText()));
    }
}

Status Session::waitForJob(const QString& printer, int job) {
    if (!impl_->http) return failure(impl_->connectFailure);
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups().ippPort(),
                    ("/jobs/" + std::to_string(job)).c_str());
    const QString named = QStringLiteral("job %1 on the printer %2").arg(job).arg(quoted(printer));
    static const char* const kAttributes[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    const Clock::time_point end = Clock::now() + kJobTime;
    while (!impl_->stop) {
        ipp_t* request = cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups().cupsUser());
        cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(kAttributes)),
                      nullptr, kAttributes);
        impl_->arm();
        ipp_t* response = cups().cupsDoRequest(impl_->http, request, "/");
        if (!response || cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            cups().ippDelete(response);
            if (impl_->stop) return {};
            return failure(QStringLiteral("%1 was handed over, but then %2").arg(named, impl_->noAnswer()));
        }
        ipp_attribute_t* stateAttribute = cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
        const int state = stateAttribute ? cups().ippGetInteger(stateAttribute, 0) : 0;
        QStringList why;
        if (ipp_attribute_t* message = cups().ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
            if (const char* text = cups().ippGetString(message, 0, nullptr); text && *text) why << QString::fromUtf8(text);
        if (ipp_attribute_t* reasons = cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < cups().ippGetCount(reasons); ++i) {
                const QString reason = QString::fromUtf8(cups().ippGetString(reasons, i, nullptr));
                if (reason != QLatin1String("none") && reason != QLatin1String("processing-to-stop-point"))
                    why << reason;
            }
        cups().ippDelete(response);
        const QString details = why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why.join(QStringLiteral(", ")));
        switch (state) {
            case IPP_JSTATE_COMPLETED:
                return {};
            case IPP_JSTATE_CANCELED:
                return failure(QStringLiteral("%1 was cancelled in the print queue.").arg(named));
            case IPP_JSTATE_ABORTED:
                return failure(QStringLiteral("%1 was aborted%2.").arg(named, details));
            default:
                break;
        }
        if (Clock::now() >= end)
            return failure(QStringLiteral("%1 did not finish within %2 minutes%3; it stays in the queue.")
                               .arg(named)
                               .arg(kJobTime.count())
                               .arg(details));
        for (auto slept = Clock::duration::zero(); slept < kPollInterval && !impl_->stop;
             slept += std::chrono::milliseconds(25))
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return {};
}

}  // namespace quorvantis::toolkit::print_system
