#include "dialogs/worker_failure.h"

#include <new>

namespace tervane {

QString WorkerFailureMessage(const std::exception_ptr& thrown, const QString& work,
                             const QString& input) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The %1 failed: the %2 is too large for the memory available.")
            .arg(work, input);
    } catch (const std::exception& e) {
        return QStringLiteral("The %1 failed: %2").arg(work, QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return QStringLiteral("The %1 failed.").arg(work);
}

}  // namespace tervane
