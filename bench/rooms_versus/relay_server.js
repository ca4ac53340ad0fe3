// A third-party room server, for comparison with tessel-server only: a room of two clients that
// passes each message it receives to every client in it, the sender included.
//
// usage: node relay_server.js PORT
"use strict";
const { Server, Room } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

class RelayRoom extends Room {
    onCreate() {
        this.maxClients = 2;
        this.onMessage("*", (client, type, message) => this.broadcast(type, message));
    }
}

const port = Number(process.argv[2] || 2567);
const server = new Server({ greet: false, transport: new WebSocketTransport({ maxPayload: 64 * 1024 }) });
server.define("relay", RelayRoom);
server.listen(port, "127.0.0.1").then(() => console.log(`relay server on 127.0.0.1:${port}`));
