/*
 * Hands the arguments to the application and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char *argv[])
{
    return orvanta::app::run(argc, argv);
}
