// The scoreboard's live feed for the built-in pages: calls onState with every state the
// program sends and reconnects by itself when the program restarts or the network drops.
"use strict";

function feedConnect(onState, onLink) {
  let wait = 500;
  function open() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const ws = new WebSocket(scheme + location.host + "/ws");
    ws.onopen = () => { wait = 500; if (onLink) onLink(true); };
    ws.onmessage = (event) => {
      let state;
      try { state = JSON.parse(event.data); } catch (e) { return; }
      onState(state);
    };
    ws.onclose = () => {
      if (onLink) onLink(false);
      setTimeout(open, wait);
      wait = Math.min(wait * 2, 5000);
    };
    ws.onerror = () => ws.close();
  }
  open();
}

// Sets an element's text only when it changed (no needless relayout in the browser source).
function feedText(id, text) {
  const el = document.getElementById(id);
  const value = text === null || text === undefined ? "" : String(text);
  if (el && el.textContent !== value) el.textContent = value;
}

function feedShow(id, shown) {
  const el = document.getElementById(id);
  if (el) el.hidden = !shown;
}
