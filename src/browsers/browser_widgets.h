#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;
class QToolButton;
class QTreeView;
class QWidget;

namespace kh {

class TBrowserTreeModel;

// The pieces the browsers share: their toggle buttons, search boxes and trees, and the
// expansion that a rebuilt tree keeps.
QToolButton* MakeToggle(const QString& name, const QString& text, const QString& hint, QWidget* parent);
QLineEdit* MakeSearchBox(QWidget* parent);
// A read-only tree without a header; `dragging` lets its ships or charges be dragged away.
QTreeView* MakeBrowserTree(const QString& name, bool dragging, QWidget* parent);
// The group numbers of the expanded categories, before a rebuild.
std::vector<int32_t> ExpandedGroups(const QTreeView& view, const TBrowserTreeModel& model);
// Expands those categories again (one level each) and the root, after a rebuild.
void RestoreExpanded(QTreeView& view, const TBrowserTreeModel& model, const std::vector<int32_t>& groups);
// "Expand all" and "Collapse all" (the latter leaves the root open).
void ExpandWholeTree(QTreeView& view, const TBrowserTreeModel& model);
void CollapseWholeTree(QTreeView& view, const TBrowserTreeModel& model);

} // namespace kh
