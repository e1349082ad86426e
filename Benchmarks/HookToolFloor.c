/* The floor the hook tool is measured against: the least a hook program can do, read standard input to its
 * end and send one fixed datagram to the socket named by its first argument. */
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char buffer[4096];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    if (argc < 2 || strlen(argv[1]) >= sizeof(((struct sockaddr_un*)0)->sun_path)) return 0;
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, argv[1]);
    static const char datagram[] = "{\"agent\":\"claude\",\"session\":\"default\",\"kind\":\"stopped\"}";
    int descriptor = socket(AF_UNIX, SOCK_DGRAM, 0);
    if (descriptor < 0) return 0;
    sendto(descriptor, datagram, sizeof datagram - 1, MSG_DONTWAIT, (struct sockaddr*)&address, sizeof address);
    close(descriptor);
    return 0;
}
