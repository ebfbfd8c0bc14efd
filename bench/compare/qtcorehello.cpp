// The floor for a Qt program's start-up: a QCoreApplication that prints one
// line, linked against Qt Core alone, as the batch commands are.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::puts("hello 0.3");
    return 0;
}
