#pragma once

#include "fit/requirements.h"
#include "session/text_styles.h"

#include <QWidget>

class QLineEdit;
class QTreeWidget;

namespace kh {

// The skill-requirements view: what the selected character still has to train for the fit, in
// training order, each row in its text style, and the total training time.
class TSkillQueueForm final : public QWidget
{
    Q_OBJECT

public:
    TSkillQueueForm(const TTextStyle& styles, QWidget* parent = nullptr);
    // Shows the rows and total of a requirement view.
    void Show(const TRequirementView& view);
    QTreeWidget* List() const { return list_; }
    QLineEdit* Total() const { return total_; }

private:
    const TTextStyle& styles_;
    QTreeWidget* list_;
    QLineEdit* total_;
};

} // namespace kh
