// A bare Qt window of the size given as the arguments (width, height), started and reported
// the same way as the program.
//   --hold            keep the process until the standard input ends (memory runs)
//   --table <file>    the window holds a table view over a standard item model filled with the
//                     rows of the first section of the table file: one row per element, one
//                     column per attribute (in the order of the first row), the attributes'
//                     texts as the items; what an application would naturally build for the
//                     same table
#include "app/StartProbe.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <QXmlStreamReader>
#include <cstdlib>
#include <vector>

namespace {

// The rows of the first section: the elements two levels below the root.
bool readFirstSection(const QString& path, QStringList& columns, std::vector<QStringList>& rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool sectionDone = false;
    while (!xml.atEnd() && !sectionDone) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 3) {
                const QXmlStreamAttributes attributes = xml.attributes();
                if (columns.isEmpty())
                    for (const QXmlStreamAttribute& a : attributes)
                        columns.append(a.name().toString());
                QStringList row;
                for (const QString& c : columns)
                    row.append(attributes.value(c).toString());
                rows.push_back(row);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2 && !rows.empty())
                sectionDone = true;
            --depth;
            break;
        default:
            break;
        }
    }
    return !xml.hasError() || sectionDone;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const bool hold = bench_app::hasFlag(argc, argv, "--hold");
    const char* tableFile = bench_app::flagValue(argc, argv, "--table");
    QApplication application(argc, argv);
    QStandardItemModel model;
    QWidget window;
    window.resize(width, height);
    if (tableFile) {
        QStringList columns;
        std::vector<QStringList> rows;
        if (!readFirstSection(QString::fromLocal8Bit(tableFile), columns, rows) || rows.empty())
            return 3;
        model.setColumnCount(int(columns.size()));
        model.setHorizontalHeaderLabels(columns);
        for (const QStringList& cells : rows) {
            QList<QStandardItem*> items;
            items.reserve(cells.size());
            for (const QString& text : cells)
                items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        auto* view = new QTableView(&window);
        view->setModel(&model);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }
    new bench_app::ReportFirstPaint(&window, hold);
    window.show();
    return QApplication::exec();
}
