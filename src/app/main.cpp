/*
 * Passes the arguments to runDedidErezar and returns its result as exit code.
 */
#include "app/PlenkEdit.h"

int main(int argc, char** argv) {
    return runDedidErezar(argc, argv);
}
