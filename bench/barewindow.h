#pragma once
// A bare copy of a window, to measure what the program's own start-up adds to that of its
// widgets: the same widgets as Qt's own classes (the nearest one each of the program's widgets
// derives from), with their object names, texts, hidden or shown, in layouts of the same kinds
// and order, the same menus and actions, the same docks in the same areas, the same size; none
// of the program's logic, models, settings or chart contents. A plan of the widgets is taken
// from a built window once; each copy is then built from the plan alone.

#include <QtCharts/QChartView>
#include <QtWidgets>
#include <map>
#include <memory>
#include <vector>

namespace bare {

struct LayoutPlan;

struct WidgetPlan {
  QByteArray cls;  // the nearest Qt class
  QString name, text;
  bool hidden = false;
  QRect geometry;
  QStringList items;  // a combo box's items; a table's headings
  int rows = 0;       // a table's rows
  std::vector<WidgetPlan> children;
  std::shared_ptr<LayoutPlan> layout;
};

// A layout's items: a child widget (its index among the children), a nested layout, or a
// stretch; where it stands in a grid.
struct LayoutItem {
  int child = -1;
  std::shared_ptr<LayoutPlan> nested;
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
};
struct LayoutPlan {
  QByteArray cls;  // QHBoxLayout, QVBoxLayout, QGridLayout (a form layout is kept as a grid)
  std::vector<LayoutItem> items;
};

struct MenuPlan {
  QString title;
  QStringList actions;
};
struct DockPlan {
  Qt::DockWidgetArea area = Qt::RightDockWidgetArea;
  WidgetPlan dock;
};
struct WindowPlan {
  WidgetPlan central;
  std::vector<MenuPlan> menus;
  std::vector<DockPlan> docks;
  QSize size;
  QString title;
};

inline QByteArray QtClassOf(const QObject* o) {
  for (const QMetaObject* m = o->metaObject(); m != nullptr; m = m->superClass()) {
    const QByteArray name = m->className();
    if (name.startsWith('Q') && name.size() > 1 && QChar(QLatin1Char(name[1])).isUpper()) return name;
  }
  return "QWidget";
}

// Classes whose children are the program's: their children are copied one by one.
inline bool IsContainer(const QByteArray& cls) {
  return cls == "QWidget" || cls == "QFrame" || cls == "QGroupBox" || cls == "QSplitter" || cls == "QDockWidget" ||
         cls == "QScrollArea" || cls == "QStackedWidget" || cls == "QTabWidget";
}

// Qt's own parts of a widget (scroll bars, viewports, headers, splitter handles, title bars).
inline bool IsQtPart(const QWidget* w) {
  return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(w) != nullptr ||
         qobject_cast<const QHeaderView*>(w) != nullptr || qobject_cast<const QSplitterHandle*>(w) != nullptr ||
         qobject_cast<const QTabBar*>(w) != nullptr || qobject_cast<const QMenu*>(w) != nullptr ||
         qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QStatusBar*>(w) != nullptr ||
         qobject_cast<const QDockWidget*>(w) != nullptr || w->isWindow();
}

inline std::shared_ptr<LayoutPlan> LayoutOf(QLayout* layout, const std::map<const QWidget*, int>& index) {
  auto plan = std::make_shared<LayoutPlan>();
  auto* grid = qobject_cast<QGridLayout*>(layout);
  auto* form = qobject_cast<QFormLayout*>(layout);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  plan->cls = grid != nullptr || form != nullptr ? "QGridLayout"
              : box != nullptr && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)
                  ? "QHBoxLayout"
                  : "QVBoxLayout";
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    LayoutItem out;
    if (item->widget() != nullptr) {
      const auto found = index.find(item->widget());
      if (found == index.end()) continue;
      out.child = found->second;
    } else if (item->layout() != nullptr) {
      out.nested = LayoutOf(item->layout(), index);
    }
    if (grid != nullptr) grid->getItemPosition(i, &out.row, &out.col, &out.rowSpan, &out.colSpan);
    if (form != nullptr) {
      QFormLayout::ItemRole role{};
      form->getItemPosition(i, &out.row, &role);
      out.col = role == QFormLayout::FieldRole ? 1 : 0;
      out.colSpan = role == QFormLayout::SpanningRole ? 2 : 1;
    }
    plan->items.push_back(std::move(out));
  }
  return plan;
}

inline WidgetPlan PlanOf(const QWidget* w) {
  WidgetPlan plan;
  plan.cls = QtClassOf(w);
  plan.name = w->objectName();
  plan.hidden = w->isHidden();
  plan.geometry = w->geometry();
  if (const auto* l = qobject_cast<const QLabel*>(w)) plan.text = l->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) plan.text = b->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) plan.text = e->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) plan.text = g->title();
  if (const auto* d = qobject_cast<const QDockWidget*>(w)) plan.text = d->windowTitle();
  if (const auto* c = qobject_cast<const QComboBox*>(w))
    for (int i = 0; i < c->count(); ++i) plan.items << c->itemText(i);
  if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
    plan.rows = t->rowCount();
    for (int c = 0; c < t->columnCount(); ++c)
      plan.items << (t->horizontalHeaderItem(c) != nullptr ? t->horizontalHeaderItem(c)->text() : QString());
  }
  std::vector<const QWidget*> kids;
  if (const auto* d = qobject_cast<const QDockWidget*>(w)) {
    if (d->widget() != nullptr) kids.push_back(d->widget());
  } else if (const auto* a = qobject_cast<const QScrollArea*>(w)) {
    if (a->widget() != nullptr) kids.push_back(a->widget());
  } else if (const auto* t = qobject_cast<const QTabWidget*>(w)) {
    for (int i = 0; i < t->count(); ++i) kids.push_back(t->widget(i));
  } else if (const auto* s = qobject_cast<const QStackedWidget*>(w)) {
    for (int i = 0; i < s->count(); ++i) kids.push_back(s->widget(i));
  } else {
    const bool container = IsContainer(plan.cls);
    for (const QObject* o : w->children()) {
      const auto* child = qobject_cast<const QWidget*>(o);
      if (child == nullptr || IsQtPart(child)) continue;
      // Inside Qt's composite widgets only the program's own named widgets count.
      if (!container && child->objectName().isEmpty()) continue;
      kids.push_back(child);
    }
  }
  std::map<const QWidget*, int> index;
  for (const QWidget* k : kids) {
    index[k] = static_cast<int>(plan.children.size());
    plan.children.push_back(PlanOf(k));
  }
  if (w->layout() != nullptr && qobject_cast<const QDockWidget*>(w) == nullptr) plan.layout = LayoutOf(w->layout(), index);
  return plan;
}

inline WindowPlan PlanOf(const QMainWindow& window) {
  WindowPlan plan;
  plan.size = window.size();
  plan.title = window.windowTitle();
  if (window.centralWidget() != nullptr) plan.central = PlanOf(window.centralWidget());
  for (QAction* a : window.menuBar()->actions()) {
    if (a->menu() == nullptr) continue;
    MenuPlan m{a->menu()->title(), {}};
    for (QAction* item : a->menu()->actions()) m.actions << item->text();
    plan.menus.push_back(std::move(m));
  }
  for (QDockWidget* d : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
    plan.docks.push_back({window.dockWidgetArea(d), PlanOf(d)});
  return plan;
}

inline QWidget* Make(const QByteArray& cls, QWidget* parent) {
  if (cls == "QLabel") return new QLabel(parent);
  if (cls == "QLineEdit") return new QLineEdit(parent);
  if (cls == "QPushButton") return new QPushButton(parent);
  if (cls == "QToolButton") return new QToolButton(parent);
  if (cls == "QRadioButton") return new QRadioButton(parent);
  if (cls == "QCheckBox") return new QCheckBox(parent);
  if (cls == "QGroupBox") return new QGroupBox(parent);
  if (cls == "QComboBox") return new QComboBox(parent);
  if (cls == "QSpinBox") return new QSpinBox(parent);
  if (cls == "QDoubleSpinBox") return new QDoubleSpinBox(parent);
  if (cls == "QTableWidget") return new QTableWidget(parent);
  if (cls == "QTableView") return new QTableView(parent);
  if (cls == "QTreeView") return new QTreeView(parent);
  if (cls == "QListView") return new QListView(parent);
  if (cls == "QListWidget") return new QListWidget(parent);
  if (cls == "QSplitter") return new QSplitter(parent);
  if (cls == "QScrollArea") return new QScrollArea(parent);
  if (cls == "QStackedWidget") return new QStackedWidget(parent);
  if (cls == "QTabWidget") return new QTabWidget(parent);
  if (cls == "QFrame") return new QFrame(parent);
  if (cls == "QTextBrowser") return new QTextBrowser(parent);
  if (cls == "QProgressBar") return new QProgressBar(parent);
  if (cls == "QSlider") return new QSlider(parent);
  if (cls == "QChartView") return new QChartView(parent);
  if (cls == "QGraphicsView") return new QGraphicsView(parent);
  if (cls == "QDockWidget") return new QDockWidget(parent);
  return new QWidget(parent);
}

inline void Fill(QLayout* layout, const LayoutPlan& plan, const std::vector<QWidget*>& kids);

inline QLayout* MakeLayout(const LayoutPlan& plan, const std::vector<QWidget*>& kids, QWidget* owner) {
  QLayout* layout = plan.cls == "QGridLayout"   ? static_cast<QLayout*>(new QGridLayout(owner))
                    : plan.cls == "QHBoxLayout" ? static_cast<QLayout*>(new QHBoxLayout(owner))
                                                : static_cast<QLayout*>(new QVBoxLayout(owner));
  Fill(layout, plan, kids);
  return layout;
}

inline void Fill(QLayout* layout, const LayoutPlan& plan, const std::vector<QWidget*>& kids) {
  auto* grid = qobject_cast<QGridLayout*>(layout);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  for (const LayoutItem& item : plan.items) {
    if (item.child >= 0) {
      QWidget* w = kids[static_cast<std::size_t>(item.child)];
      if (grid != nullptr) grid->addWidget(w, item.row, item.col, item.rowSpan, item.colSpan);
      else box->addWidget(w);
    } else if (item.nested) {
      QLayout* nested = MakeLayout(*item.nested, kids, nullptr);
      if (grid != nullptr) grid->addLayout(nested, item.row, item.col, item.rowSpan, item.colSpan);
      else box->addLayout(nested);
    } else if (box != nullptr) {
      box->addStretch();
    }
  }
}

inline QWidget* Build(const WidgetPlan& plan, QWidget* parent) {
  QWidget* w = Make(plan.cls, parent);
  w->setObjectName(plan.name);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(plan.text);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(plan.text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(plan.text);
  if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(plan.text);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->addItems(plan.items);
  if (auto* t = qobject_cast<QTableWidget*>(w)) {
    t->setColumnCount(static_cast<int>(plan.items.size()));
    t->setRowCount(plan.rows);
    t->setHorizontalHeaderLabels(plan.items);
  }
  std::vector<QWidget*> kids;
  auto* dock = qobject_cast<QDockWidget*>(w);
  auto* area = qobject_cast<QScrollArea*>(w);
  auto* tabs = qobject_cast<QTabWidget*>(w);
  auto* stack = qobject_cast<QStackedWidget*>(w);
  for (const WidgetPlan& child : plan.children) {
    QWidget* k = Build(child, w);
    if (dock != nullptr) dock->setWidget(k);
    else if (area != nullptr) area->setWidget(k);
    else if (tabs != nullptr) tabs->addTab(k, child.name);
    else if (stack != nullptr) stack->addWidget(k);
    else if (!plan.layout) k->setGeometry(child.geometry);
    kids.push_back(k);
  }
  if (plan.layout) MakeLayout(*plan.layout, kids, w);
  if (dock != nullptr) dock->setWindowTitle(plan.text);
  if (plan.hidden) w->hide();
  return w;
}

inline std::unique_ptr<QMainWindow> Build(const WindowPlan& plan) {
  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle(plan.title);
  for (const MenuPlan& m : plan.menus) {
    QMenu* menu = window->menuBar()->addMenu(m.title);
    for (const QString& a : m.actions) menu->addAction(a);
  }
  window->setCentralWidget(Build(plan.central, window.get()));
  for (const DockPlan& d : plan.docks) {
    auto* dock = static_cast<QDockWidget*>(Build(d.dock, window.get()));
    window->addDockWidget(d.area, dock);
  }
  window->resize(plan.size);
  return window;
}

}  // namespace bare
