/*
 * Converts between QString and std::string around LocalDateTime; tryParse reports bad text as an
 * empty optional, which becomes a null QString here.
 */
#include "date_text.h"

#include "core/support/local_time.h"
#include "desktop/providers/model_variants.h"

namespace kivo {

QString DateText::format(const QString& isoText, const QString& pattern) const {
  const std::optional<LocalDateTime> dateTime = LocalDateTime::tryParse(isoText.toStdString());
  return dateTime ? toQString(dateTime->format(pattern.toStdString())) : QString();
}

}  // namespace kivo
