#!/usr/bin/python3
"""A local SMTP server for the mailer's tests: TLS (STARTTLS, or implicit
with --implicito), AUTH with one user and password, listening on 127.0.0.1.

Each accepted mail is written to --carpeta as NNNN.json (arrival order) with
the envelope and the parsed message: sender, recipients, headers, the text
body decoded, and each attachment's name, type, size and bytes in base64.
When ready it prints "LISTO <port>" on stdout; it stops on SIGTERM.

A stalling server: with --demora S the answer to the first --demorados N
mails (all when N is 0) comes S seconds after the mail was stored, so a
client that gives up before then has nonetheless delivered it.

A server that is no mail server: with --basura TEXT it answers every
connection with TEXT and hangs up half a second later.

    servidor_smtp.py --carpeta DIR --cert c.pem --clave-tls k.pem \
        --usuario u@x --password p [--puerto N] [--implicito] [--demora S [--demorados N]]
    servidor_smtp.py --basura TEXT [--puerto N]
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def puerto_libre():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


class Guardar:
    def __init__(self, carpeta, demora=0.0, demorados=0):
        self.carpeta = carpeta
        self.demora = demora
        self.demorados = demorados
        self.n = len([f for f in os.listdir(carpeta) if f.endswith(".json")])
        self.cerrojo = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        cuerpo = msg.get_body(preferencelist=("plain",))
        adjuntos = []
        for parte in msg.iter_attachments():
            datos = parte.get_payload(decode=True) or b""
            adjuntos.append({"nombre": parte.get_filename(), "tipo": parte.get_content_type(),
                             "datos": base64.b64encode(datos).decode()})
        registro = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "subject": str(msg.get("Subject", "")),
            "date": str(msg.get("Date", "")),
            "message_id": str(msg.get("Message-ID", "")),
            "cuerpo": cuerpo.get_content() if cuerpo is not None else None,
            "adjuntos": adjuntos,
        }
        with self.cerrojo:
            self.n += 1
            nombre = os.path.join(self.carpeta, "%04d.json" % self.n)
            with open(nombre + ".tmp", "w", encoding="utf-8") as f:
                json.dump(registro, f, ensure_ascii=False)
            os.rename(nombre + ".tmp", nombre)
            n = self.n
        if self.demora > 0 and (self.demorados == 0 or n <= self.demorados):
            await asyncio.sleep(self.demora)
        return "250 OK guardado %d" % n


def basura(puerto, texto):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", puerto))
    s.listen(8)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    print("LISTO %d" % s.getsockname()[1], flush=True)
    while True:
        c, _ = s.accept()
        try:
            c.sendall(texto.encode().decode("unicode_escape").encode("latin-1"))
            # A moment for the client to read it before the line goes dead.
            time.sleep(0.5)
        except OSError:
            pass
        finally:
            c.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--basura")
    ap.add_argument("--carpeta")
    ap.add_argument("--cert")
    ap.add_argument("--clave-tls")
    ap.add_argument("--usuario")
    ap.add_argument("--password")
    ap.add_argument("--puerto", type=int, default=0)
    ap.add_argument("--implicito", action="store_true")
    ap.add_argument("--demora", type=float, default=0.0)
    ap.add_argument("--demorados", type=int, default=0)
    a = ap.parse_args()
    if a.basura is not None:
        return basura(a.puerto, a.basura)
    for falta in ("carpeta", "cert", "clave_tls", "usuario", "password"):
        if getattr(a, falta) is None:
            ap.error("falta --" + falta.replace("_", "-"))

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.clave_tls)

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.usuario
              and auth_data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False)

    puerto = a.puerto or puerto_libre()
    comunes = dict(hostname="127.0.0.1", port=puerto, authenticator=autenticar, auth_required=True)
    if a.implicito:
        # The whole connection is TLS: AUTH needs no STARTTLS first.
        c = Controller(Guardar(a.carpeta, a.demora, a.demorados), ssl_context=ctx, auth_require_tls=False, **comunes)
    else:
        c = Controller(Guardar(a.carpeta, a.demora, a.demorados), tls_context=ctx, require_starttls=True, auth_require_tls=True, **comunes)
    c.start()
    fin = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: fin.set())
    signal.signal(signal.SIGINT, lambda *_: fin.set())
    print("LISTO %d" % puerto, flush=True)
    fin.wait()
    c.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
