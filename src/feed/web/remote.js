// The remote: pairs with the key from the address's fragment (it never leaves this page in a
// request line), shows the score from the program's state documents and sends the taps as
// commands. A device paired to watch ("anzeige") gets the same page without a single button:
// the program refuses its commands anyway, the page only does not offer any. A tap while the connection is down is dropped, never sent later: the operator
// sees the disabled buttons and taps again once they are back.
"use strict";

(function () {
  const REFUSAL = "Nicht gekoppelt – bitte den QR-Code neu scannen";
  const RETRY_MS = 1000;
  const TAKEN_MS = 500;
  const REFUSED_MS = 4000;
  const TIMEOUTS_PER_SET = 2;
  const key = new URLSearchParams(location.hash.slice(1)).get("k") || "";

  // Ids: a random prefix per page load and a counter, so a reload never reuses an id.
  const prefix = Array.from(crypto.getRandomValues(new Uint8Array(8)), (b) => b.toString(16).padStart(2, "0")).join("");
  let counter = 0;
  let ws = null;
  let state = "connecting";
  // Sent and not answered yet: id -> button. Forgotten when the connection drops.
  let pending = new Map();
  // The last state document, to tell who called a countdown that starts; the proposal shown;
  // a refusal shown until it times out.
  let last = null;
  let proposal = null;
  let refusal = "";
  let countdownBy = "";
  // The team whose timeouts grew since the last point: a countdown that starts now is its.
  let timeoutBy = "";

  const $ = (id) => document.getElementById(id);
  const buttons = () => document.querySelectorAll("button");

  function setState(next, text) {
    state = next;
    document.body.dataset.state = next;
    const banner = $("banner");
    banner.hidden = next === "connected";
    banner.textContent = text || "";
    for (const b of buttons()) b.disabled = next !== "connected";
    if (next !== "connected") hideReset();
    showNotice();
  }

  function text(id, value) {
    const el = $(id);
    const v = value === null || value === undefined ? "" : String(value);
    if (el.textContent !== v) el.textContent = v;
  }

  // A long name takes two lines and, where even that is too narrow, a smaller font: letters,
  // umlauts and ß all stay.
  function fitName(el) {
    el.style.fontSize = "";
    const base = parseFloat(getComputedStyle(el).fontSize);
    let size = base;
    const fits = () => el.scrollHeight <= el.clientHeight + 1 && el.scrollWidth <= el.clientWidth + 1;
    while (!fits() && size > 9) {
      size -= 1;
      el.style.fontSize = size + "px";
    }
  }

  function showName(side, name) {
    const el = $("name-" + side);
    const v = name || "";
    if (el.textContent === v && el.dataset.width === String(el.clientWidth)) return;
    el.textContent = v;
    fitName(el);
    el.dataset.width = String(el.clientWidth);
  }

  // Who called the countdown that runs: a team whose timeouts just grew, else the rules'
  // technical timeout. A page opened during a countdown only knows that one runs.
  function countdownCaller(s) {
    let grew = "";
    if (last) {
      const sides = ["left", "right"].filter((side) => s[side] && last[side]);
      if (sides.some((side) => s[side].points !== last[side].points)) timeoutBy = "";
      for (const side of sides) {
        // A side change swaps the lamps with the names: no timeout of anyone.
        if (s[side].name === last[side].name && s[side].timeouts > last[side].timeouts) grew = "Auszeit " + s[side].name;
      }
      if (grew) timeoutBy = grew;
    }
    if (!s.countdown) return "";
    // A timeout taken while another countdown runs starts its own.
    if (grew) return grew;
    if (last && last.countdown) return countdownBy;
    if (!last) return "Auszeit";
    return timeoutBy || "Technische Auszeit";
  }

  function showNotice() {
    const box = $("notice");
    const kind = refusal ? "refused" : proposal ? "proposal" : "";
    box.dataset.kind = kind;
    text("notice-text", refusal || proposal || "");
    // The buttons keep their place; without a proposal they are neither seen nor tapped.
    for (const id of ["proposal-confirm", "proposal-dismiss"]) {
      const b = $(id);
      if (!b) continue; // a watching device's page has none
      b.classList.toggle("idle", !proposal);
      b.disabled = !proposal || state !== "connected";
    }
  }

  function refuse(reason) {
    refusal = reason;
    showNotice();
    clearTimeout(refuse.timer);
    refuse.timer = setTimeout(() => { refusal = ""; showNotice(); }, REFUSED_MS);
  }

  function show(s) {
    countdownBy = countdownCaller(s);
    for (const side of ["left", "right"]) {
      const t = s[side];
      if (!t) continue;
      showName(side, t.name);
      text("points-" + side, t.points);
      text("sets-" + side, t.sets);
      $("serve-" + side).classList.toggle("on", !!t.serving);
      const ball = $("ball-" + side);
      ball.classList.toggle("on", !!t.ball);
      if (t.ball) text("ball-" + side, t.ball);
      const lamps = $("timeouts-" + side);
      lamps.dataset.taken = t.timeouts;
      lamps.querySelectorAll("span").forEach((lamp, i) => lamp.classList.toggle("on", i < t.timeouts));
      // The rule set's limit (beach: one per set); an older program sends none.
      const perSet = Number.isInteger(s.timeoutsPerSet) ? s.timeoutsPerSet : TIMEOUTS_PER_SET;
      const taken = Math.min(t.timeouts || 0, perSet);
      text("timeouts-text-" + side, "Auszeiten: " + taken + " genommen, " + (perSet - taken) + " übrig");
    }
    // As on the board: no set number until one is known.
    const setKnown = s.set !== null && s.set !== undefined;
    text("set", setKnown ? s.set : "");
    $("set-line").hidden = !setKnown;
    text("history", (s.history || []).map((h) => h[0] + ":" + h[1]).join("  "));
    text("title", s.title);
    const counting = !!s.countdown;
    $("clock-box").classList.toggle("countdown", counting);
    text("clock-caption", counting ? countdownBy : s.clock ? "Uhr" : "");
    text("clock", counting ? s.countdown : s.clock || "");
    const ticker = s.ticker || {};
    const tickerEl = $("ticker");
    if (ticker.text) {
      tickerEl.innerHTML = "";
      tickerEl.append((ticker.moving ? "Lauftext läuft: " : "Lauftext steht: "));
      const b = document.createElement("b");
      b.textContent = ticker.text;
      tickerEl.append(b);
      tickerEl.title = ticker.text;
    } else {
      text("ticker", "Lauftext aus");
      tickerEl.title = "";
    }
    proposal = s.proposal || null;
    showNotice();
    last = s;
  }

  function flash(button, cls, ms) {
    if (!button) return;
    button.classList.add(cls);
    clearTimeout(button._flash);
    button._flash = setTimeout(() => button.classList.remove(cls), ms);
  }

  function answered(message) {
    const button = pending.get(message.id);
    pending.delete(message.id);
    if (message.type === "ack" && message.ok) {
      flash(button, "taken", TAKEN_MS);
    } else {
      // Refused (a third timeout, a point after the match end): the reason where it is seen.
      flash(button, "failed", 1000);
      refuse(message.reason || "Nicht ausgeführt");
    }
  }

  function onMessage(event) {
    let m;
    try { m = JSON.parse(event.data); } catch (e) { return; }
    if (!m || typeof m !== "object") return;
    if (m.type === undefined) { show(m); return; }
    switch (m.type) {
      case "welcome": welcome(m); break;
      case "refused": setState("refused", m.reason || REFUSAL); break;
      case "ack": answered(m); break;
      case "error": if (m.id !== undefined) answered(m); else refuse(m.reason || ""); break;
    }
  }

  function welcome(m) {
    if (m.role === "anzeige" && document.body.dataset.role !== "anzeige") {
      document.body.dataset.role = "anzeige";
      document.title = "Anzeige" + (m.name ? " – " + m.name : "");
      for (const el of document.querySelectorAll("button, #controls-left, #controls-right, #common")) el.remove();
    }
    setState("connected");
  }

  function connect() {
    if (state === "refused") return;
    setState(state === "disconnected" ? "disconnected" : "connecting",
             state === "disconnected" ? "Keine Verbindung – neuer Versuch läuft …" : "Verbindung wird aufgebaut …");
    const socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/remote/ws");
    ws = socket;
    socket.onopen = () => socket.send(JSON.stringify({ type: "hello", key: key }));
    socket.onmessage = onMessage;
    socket.onclose = () => {
      if (ws !== socket) return;
      ws = null;
      pending = new Map();
      if (state === "refused") return;
      setState("disconnected", "Keine Verbindung – neuer Versuch läuft …");
      setTimeout(connect, RETRY_MS);
    };
    socket.onerror = () => socket.close();
  }

  function send(button, fields) {
    // Dropped, never queued: only a tap on a live connection counts.
    if (state !== "connected" || !ws || ws.readyState !== WebSocket.OPEN) return;
    const id = prefix + "-" + (++counter);
    pending.set(id, button);
    ws.send(JSON.stringify(Object.assign({ type: "cmd", id: id }, fields)));
  }

  function hideReset() {
    const box = $("reset-box");
    if (box) box.hidden = true;
    clearTimeout(hideReset.timer);
  }

  document.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button || button.disabled) return;
    if (button.id === "reset") {
      // Reset only after a second, deliberate tap on the confirmation.
      $("reset-box").hidden = false;
      clearTimeout(hideReset.timer);
      hideReset.timer = setTimeout(hideReset, 5000);
      return;
    }
    if (button.id === "reset-cancel") { hideReset(); return; }
    if (button.dataset.confirm === "reset") {
      hideReset();
      send($("reset"), { cmd: "reset" });
      return;
    }
    const cmd = button.dataset.cmd;
    if (!cmd) return;
    const fields = { cmd: cmd };
    if (button.dataset.side) fields.side = button.dataset.side;
    if (button.dataset.delta !== undefined) fields.delta = Number(button.dataset.delta);
    send(button, fields);
  });

  // A turned phone gives the names another width.
  window.addEventListener("resize", () => {
    for (const side of ["left", "right"]) fitName($("name-" + side));
  });

  if (!/^[0-9a-f]{32}$/.test(key)) {
    setState("refused", REFUSAL);
  } else {
    setState("connecting", "Verbindung wird aufgebaut …");
    connect();
  }
})();
