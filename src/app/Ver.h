#pragma once

#include <QDialog>

class TDedidErezar;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(TDedidErezar& main, QWidget* parent = nullptr);

private:
    void FormCreate();

    TDedidErezar& main_;
    QString settingsDirectory_;
};
