// Data sources and the grid model: what bound controls are told, in order.
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/query_table_model.h"
#include "platform/format/format_settings.h"
#include "test_database.h"

#include <QSignalSpy>

namespace data::test {
namespace {

// Records the notifications a bound control receives, by name, in order.
class Recorder {
public:
    // Connects one handler per signal, and each handler appends that signal's name.
    explicit Recorder(DataSource& source)
    {
        QObject::connect(&source, &DataSource::opened, [this] { events << "opened"; });
        QObject::connect(&source, &DataSource::closed, [this] { events << "closed"; });
        QObject::connect(&source, &DataSource::moved, [this] { events << "moved"; });
        QObject::connect(&source, &DataSource::changed, [this] { events << "changed"; });
    }
    // Returns the events so far and empties the list, so each check sees only what happened since
    // the previous one.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

class DataSourceTest : public DataTest {
protected:
    DataSourceTest()
    {
        query_.setDatabaseName("Data_Base");
        // The query stays closed here; each test opens it when it needs rows.
        query_.sql().add("select id, weight from carton order by id");
    }
    Query query_;
};

TEST_F(DataSourceTest, TellsControlsWhenDatasetOpensMovesChangesCloses)
{
    DataSource source;
    Recorder control(source);
    source.setDataset(&query_);
    // Binding a dataset that is not open is reported as "closed".
    EXPECT_EQ(control.take(), QStringList{"closed"});

    query_.setCachedUpdates(true);
    query_.open();
    query_.next();
    query_.next();
    query_.first();
    // Opening gives "opened" alone; each call to next or first then adds one "moved".
    EXPECT_EQ(control.take(), (QStringList{"opened", "moved", "moved", "moved"}));

    query_.edit();
    query_.fieldByName("weight").setAsFloat(9);
    query_.post();
    query_.fieldByName("weight").setDisplayFormat("0.0");
    // Nothing in this block is reported as "opened" or "moved"; the list holds exactly three
    // "changed".
    EXPECT_EQ(control.take(), (QStringList{"changed", "changed", "changed"}));

    // Closing the database closes its open query, and the control sees that as "closed".
    database_.close();
    EXPECT_EQ(control.take(), QStringList{"closed"});
}

TEST_F(DataSourceTest, FollowsTheDatasetItIsGiven)
{
    Query other;
    other.setDatabaseName("Data_Base");
    other.sql().add("select 1");
    other.open();
    DataSource source;
    Recorder control(source);
    source.setDataset(&query_);
    source.setDataset(&other);
    // The first binding reports the closed query_, and the second reports the open `other`.
    EXPECT_EQ(control.take(), (QStringList{"closed", "opened"}));
    // After the switch, events of query_ no longer reach the control.
    query_.open();  // no longer bound
    EXPECT_TRUE(control.take().isEmpty());
}

TEST_F(DataSourceTest, DatasetDestroyedReadsAsClosed)
{
    DataSource source;
    {
        Query temporary;
        source.setDataset(&temporary);
        Recorder control(source);
        temporary.setDatabaseName("Data_Base");
        temporary.sql().add("select 1");
        temporary.open();
        control.take();
    }
    // The source forgets a dataset once it is destroyed, so dataset() reads null.
    EXPECT_EQ(source.dataset(), nullptr);
}

// The process's formatting settings, put back after each test.
class FormattedDisplayTest : public DataSourceTest {
protected:
    // The settings are copied at construction and written back in the destructor, so changes made
    // by one test never reach the next.
    FormattedDisplayTest() : saved_(format::formatSettings())
    {
        query_.sql().setLines({"select id, packed from carton order by id"});
    }
    ~FormattedDisplayTest() override { format::formatSettings() = saved_; }

private:
    format::FormatSettings saved_;
};

TEST_F(FormattedDisplayTest, DatesShownFollowTheSettingsChangedAfterLoad)
{
    // A '/' in the format stands for dateSeparator, so dates show with '-' between their parts.
    format::formatSettings().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    format::formatSettings().dateSeparator = u'-';
    DataSource source;
    source.setDataset(&query_);
    QString shown;
    // The handler reads displayText while the open is being reported, after the settings above
    // have taken effect.
    QObject::connect(&source, &DataSource::opened,
                     [&] { shown = source.dataset()->fieldByName("packed").displayText(); });
    query_.open();
    EXPECT_EQ(shown, "2024-03-02");

    QueryTableModel grid(&query_);
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), "2024-03-02");
    query_.fieldByName("packed").setDisplayFormat("dd/mm/yy");
    // The field's own format replaces the short date format but still uses the '-' separator.
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), "02-03-24");
}

TEST_F(FormattedDisplayTest, NumbersShownUseTheSettingsSeparators)
{
    format::formatSettings().decimalSeparator = u',';
    format::formatSettings().thousandSeparator = u'.';
    query_.sql().setLines({"select weight, weight * 1000 as grams from carton order by id"});
    query_.open();
    // A weight of 1.5 shows with ',' as the decimal separator.
    EXPECT_EQ(query_.fieldByName("weight").displayText(), "1,5");
    query_.fieldByName("grams").setDisplayFormat("#,##0.00");
    // 1500 grams under "#,##0.00" gets '.' between the thousands and ',' before the decimals.
    EXPECT_EQ(query_.fieldByName("grams").displayText(), "1.500,00");
}

TEST(QueryTableModelTest, GridFetchesRowsAsItScrolls)
{
    // A database file of its own with 1000 cartons, reached under the name "Grid".
    TestDatabaseFile file(1000);
    Database database;
    database.setDatabaseName("Grid");
    database.setDriverName("SQLITE");
    database.setParameters(file.parameters());
    Query query;
    query.setDatabaseName("Grid");
    query.sql().add("select id, weight from carton order by id");
    QueryTableModel model(&query);
    model.setBatchSize(100);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore({}));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The hook sets the weight format on each open; the field is named in upper case here, while
    // the header shows "weight".
    query.setAfterOpen([](Query& q) { q.fieldByName("WEIGHT").setDisplayFormat("#,##0.000"); });
    query.open();
    EXPECT_EQ(reset.count(), 1);
    // Opening gives one modelReset and only the row the dataset has read so far, which is 1.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "weight");

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    // One batch of 100 arrives in a single rowsInserted: 1 + 100 = 101 rows.
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.data(model.index(100, 1)).toString(), "151.500");
    EXPECT_EQ(model.data(model.index(99, 0)).toString(), "100");

    query.next();  // rows the dataset reads by itself reach the grid too
    query.recordCount();
    // recordCount made the dataset read to the end, and the model followed with all 1000 rows.
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore({}));
    // This test uses the default separators: ',' between the thousands and '.' before the
    // decimals.
    EXPECT_EQ(model.data(model.index(999, 1)).toString(), "1,500.000");

    query.close();
    // Closing the query empties the model of both rows and columns.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

}  // namespace
}  // namespace data::test
