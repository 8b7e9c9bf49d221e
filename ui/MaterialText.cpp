/*
 * Turns registered materials into text for both lists: the "NAME  (Type)" label, an HTML tooltip
 * of parameters, a round-tripping value string, and the name for a duplicate. describeMaterialItem
 * combines the label and the tooltip and stores the bare name under materialNameRole, so the name
 * can be read back without parsing the label. Materials without a catalogue model get the bare
 * name and no tooltip.
 */
#include "ui/MaterialText.h"

#include "core/NumberText.h"
#include "materials/Catalogue.h"

#include <QListWidgetItem>
#include <QRegularExpression>

#include <cstdio>

namespace looplab {

namespace {

// The view's size is passed because a string_view need not be null-terminated.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString materialListText(const QString& name, const ModelEntry* model) {
    if (model == nullptr) {
        return name;
    }
    return name + QStringLiteral("  (") + toQString(model->className) + QStringLiteral(")");
}

void describeMaterialItem(QListWidgetItem* item, const QString& name,
                          const RegisteredMaterial* material) {
    const ModelEntry* model = material != nullptr ? material->model : nullptr;
    item->setText(materialListText(name, model));
    item->setData(materialNameRole, name);
    item->setToolTip(material != nullptr && model != nullptr ? materialDetailsHtml(*material)
                                                             : QString());
}

QString parameterValueText(const ParameterEntry& parameter, double value, char decimalSeparator) {
    if (parameter.type == ParameterType::Int) {
        // The cast truncates toward zero, so 3.9 shows as "3".
        return QString::number(static_cast<long long>(value));
    }
    // The short form is kept only if parsing it back gives exactly the same double; otherwise
    // %.17g is written and its '.' is swapped for the requested separator.
    const std::string shortest = formatNumber(value, decimalSeparator);
    double back = 0.0;
    if (parseDouble(shortest, decimalSeparator, back) && back == value) {
        return QString::fromStdString(shortest);
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    QString text = QString::fromLatin1(buffer);
    text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator));
    return text;
}

QString materialDetailsHtml(const RegisteredMaterial& material) {
    // Without a model or a material the tooltip is empty, which is also what describeMaterialItem
    // sets for such entries.
    if (material.model == nullptr || material.material == nullptr) {
        return {};
    }
    const ModelEntry& model = *material.model;
    const char separator = systemDecimalSeparator();
    // Names, class names and labels are HTML-escaped so characters such as '<' or '&' show as text
    // in the tooltip.
    QString html = QStringLiteral("<b>%1</b>&nbsp;&nbsp;(%2)<table cellspacing=\"0\" "
                                  "cellpadding=\"1\">")
                       .arg(QString::fromStdString(material.material->name).toHtmlEscaped(),
                            toQString(model.className).toHtmlEscaped());
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        const ParameterEntry& parameter = model.parameters[i];
        const double value =
            i < material.values.size() ? material.values[i] : defaultValue(parameter);
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">&nbsp;%2&nbsp;</td>"
                               "<td>%3</td></tr>")
                    .arg(toQString(parameter.name).toHtmlEscaped(),
                         parameterValueText(parameter, value, separator).toHtmlEscaped(),
                         toQString(parameter.label).toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    return html;
}

// Worked cases: "S01" has no numeric suffix and becomes "S01-2"; "S01-2" splits into "S01" and 2,
// so it tries "S01-3" and then "S01-4" while taken says yes. The regex accepts at most 9 digits,
// so "A-1234567890" does not match and becomes "A-1234567890-2", and toLongLong never overflows.
QString duplicateName(const QString& name, const std::function<bool(const QString&)>& taken) {
    QString base = name;
    long long number = 2;
    static const QRegularExpression numbered(QStringLiteral("^(.*)-([0-9]{1,9})$"));
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch()) {
        base = match.captured(1);
        number = match.captured(2).toLongLong() + 1;
    }
    QString candidate;
    do {
        candidate = base + QLatin1Char('-') + QString::number(number++);
    } while (taken(candidate));
    return candidate;
}

} // namespace looplab
