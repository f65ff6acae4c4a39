// The web view of the monitor: reads the JSON API every 2 s and draws the Stations table, the
// Plot and the Reception charts. Every text that came from the air (names, call signs,
// destinations) is put in the page as text (textContent), never as markup.
"use strict";

// The Stations tab's columns: key in /api/stations, header, decimals shown (-1: a text).
const COLUMNS = [
  ["name", "Name", -1], ["mmsi", "MMSI", 0], ["flag", "Flag", -1], ["class", "Class", -1],
  ["type", "Type", -1], ["status", "Status", -1], ["range", "Range (nm)", 1], ["bearing", "Bearing (°)", 0],
  ["sog", "SOG (kn)", 1], ["cog", "COG (°)", 1], ["heading", "Heading (°)", 0], ["cpa", "CPA (nm)", 2],
  ["tcpa", "TCPA (min)", 1], ["size", "Size (m)", 0], ["draught", "Draught (m)", 1],
  ["destination", "Destination", -1], ["eta", "ETA", -1], ["callSign", "Call sign", -1], ["imo", "IMO", 0],
  ["messages", "Messages", 0], ["signal", "Signal (dBm)", 1], ["age", "Age (s)", 0]
];
const POLL_MS = 2000;
const RANGES = [0.5, 1, 2, 4, 8, 16, 32, 64, 128];
const DANGEROUS = "rgb(200, 0, 0)";
const STALE = "rgb(128, 128, 128)";
const ORDINARY = "rgb(20, 80, 160)";

const state = {
  stations: [], sortKey: "mmsi", sortUp: true, filter: "", selected: 0, rangeIndex: 4, hits: [],
  reception: null, status: null
};

function $(id) { return document.getElementById(id); }

function cellText(station, key, decimals) {
  if (key === "size") return station.sizeText === null ? "" : station.sizeText;
  const v = station[key];
  if (v === null || v === undefined) return "";
  if (decimals >= 0 && typeof v === "number") return v.toFixed(decimals);
  return String(v);
}

// Numbers as numbers, texts without regard to case, empty cells last either way, ties by MMSI.
function compareStations(a, b) {
  const key = state.sortKey;
  const va = a[key], vb = b[key];
  const ea = va === null || va === undefined || va === "", eb = vb === null || vb === undefined || vb === "";
  if (ea !== eb) return ea ? 1 : -1;
  let c = 0;
  if (!ea) {
    if (typeof va === "number" && typeof vb === "number") c = va - vb;
    else c = String(va).toLowerCase().localeCompare(String(vb).toLowerCase());
    if (!state.sortUp) c = -c;
  }
  return c !== 0 ? c : a.mmsi - b.mmsi;
}

function matchesFilter(s) {
  const f = state.filter.trim().toLowerCase();
  if (!f) return true;
  return [s.name, String(s.mmsi), s.callSign].some(t => t && t.toLowerCase().includes(f));
}

// A distress device (AIS-SART, MOB, EPIRB) or a station in distress has colours of its own,
// over the dangerous and stale ones, as in the window.
const DISTRESS_CLASSES = ["AIS-SART", "MOB", "EPIRB"];
function isDistress(s) { return s.distress !== null || DISTRESS_CLASSES.includes(s.class); }

function rowClass(s) {
  if (s.distress === "active") return "distress-active";
  if (s.distress === "test") return "distress-test";
  if (DISTRESS_CLASSES.includes(s.class)) return "distress-device";
  return s.dangerous ? "dangerous" : (s.stale ? "stale" : "");
}

function buildHeads() {
  const tr = $("heads");
  for (const [key, header] of COLUMNS) {
    const th = document.createElement("th");
    th.textContent = header;
    th.dataset.key = key;
    th.addEventListener("click", () => {
      if (state.sortKey === key) state.sortUp = !state.sortUp;
      else { state.sortKey = key; state.sortUp = true; }
      drawTable();
    });
    tr.appendChild(th);
  }
}

function drawTable() {
  for (const th of $("heads").children) {
    th.classList.toggle("sorted", th.dataset.key === state.sortKey);
    th.classList.toggle("down", th.dataset.key === state.sortKey && !state.sortUp);
  }
  const body = $("rows");
  const rows = state.stations.filter(matchesFilter).sort(compareStations);
  const fragment = document.createDocumentFragment();
  for (const s of rows) {
    const tr = document.createElement("tr");
    tr.dataset.mmsi = String(s.mmsi);
    const cls = rowClass(s);
    if (cls) tr.classList.add(cls);
    if (s.mmsi === state.selected) tr.classList.add("selected");
    for (const [key, , decimals] of COLUMNS) {
      const td = document.createElement("td");
      td.textContent = cellText(s, key, decimals);
      if (decimals >= 0) td.className = "num";
      tr.appendChild(td);
    }
    tr.addEventListener("click", () => showDetails(s.mmsi));
    fragment.appendChild(tr);
  }
  body.replaceChildren(fragment);
}

// ---- details
const DETAIL_FIELDS = [
  ["mmsi", "MMSI"], ["name", "Name"], ["callSign", "Call sign"], ["imo", "IMO"], ["flag", "Flag"], ["class", "Class"],
  ["type", "Type"], ["status", "Status"], ["latitude", "Latitude (°)"], ["longitude", "Longitude (°)"],
  ["range", "Range (nm)"], ["bearing", "Bearing (°)"], ["sog", "SOG (kn)"], ["cog", "COG (°)"],
  ["heading", "Heading (°)"], ["rateOfTurn", "Rate of turn (°/min)"], ["cpa", "CPA (nm)"], ["tcpa", "TCPA (min)"],
  ["sizeText", "Size (m)"], ["draught", "Draught (m)"], ["destination", "Destination"], ["eta", "ETA"],
  ["vendorId", "Vendor"], ["motherShip", "Mother ship"], ["altitude", "Altitude (m)"],
  ["messages", "Messages"], ["messageTypes", "Message types"], ["channel", "Channel"], ["port", "Port"],
  ["signal", "Signal (dBm)"], ["snr", "SNR (dB)"], ["firstHeard", "First heard"], ["lastHeard", "Last heard"],
  ["age", "Age (s)"]
];

const DETAIL_DECIMALS = {latitude: 5, longitude: 5, range: 3, cpa: 3, tcpa: 2};

async function showDetails(mmsi) {
  state.selected = mmsi;
  drawTable();
  drawPlot();
  let d;
  try {
    const reply = await fetch("/api/stations/" + mmsi, {cache: "no-store"});
    if (!reply.ok) { $("details").hidden = true; return; }
    d = await reply.json();
  } catch (e) { return; }
  $("detailsTitle").textContent = d.name ? d.name + " (" + d.mmsi + ")" : String(d.mmsi);
  const body = $("detailsTable").tBodies[0];
  const fragment = document.createDocumentFragment();
  for (const [key, label] of DETAIL_FIELDS) {
    let v = d[key];
    if (v === null || v === undefined || (Array.isArray(v) && v.length === 0)) continue;
    if (Array.isArray(v)) v = v.join(", ");
    else if (typeof v === "number" && !Number.isInteger(v)) v = v.toFixed(DETAIL_DECIMALS[key] || 1);
    const tr = document.createElement("tr");
    const a = document.createElement("td"), b = document.createElement("td");
    a.textContent = label;
    b.textContent = String(v);
    tr.append(a, b);
    fragment.appendChild(tr);
  }
  body.replaceChildren(fragment);
  const box = $("details");
  box.hidden = false;
  box.dataset.mmsi = String(d.mmsi);
}

// ---- plot: own ship at the centre, north up; stations placed by range and bearing
function stationColour(s) { return isDistress(s) || s.dangerous ? DANGEROUS : (s.stale ? STALE : ORDINARY); }

function drawPlot() {
  const canvas = $("plotCanvas");
  const ctx = canvas.getContext("2d");
  const size = canvas.width, mid = size / 2;
  const range = RANGES[state.rangeIndex];
  const scale = (mid - 10) / range; // pixels per nm
  $("scale").textContent = "Range " + range + " nm, rings every " + range / 4 + " nm";
  ctx.clearRect(0, 0, size, size);
  ctx.font = "12px DejaVu Sans, sans-serif";
  ctx.strokeStyle = "rgb(200, 200, 200)";
  ctx.fillStyle = "rgb(120, 120, 120)";
  for (let i = 1; i <= 4; i++) {
    const r = i * range / 4 * scale;
    ctx.beginPath(); ctx.arc(mid, mid, r, 0, 2 * Math.PI); ctx.stroke();
    ctx.fillText(String(i * range / 4), mid + 3, mid - r + 12);
  }
  ctx.fillText("N", mid - 4, 12);
  const own = state.status && state.status.ownShip;
  // The own ship, with its course vector of six minutes when it moves.
  ctx.fillStyle = "#111"; ctx.strokeStyle = "#111";
  ctx.beginPath(); ctx.arc(mid, mid, 5, 0, 2 * Math.PI); ctx.fill();
  if (own && own.cog !== null && own.sog) drawVector(ctx, mid, mid, own.cog, own.sog, scale);
  state.hits = [];
  const onTop = state.stations.filter(isDistress);
  for (const s of state.stations.filter(t => !isDistress(t)).concat(onTop)) {
    if (s.range === null || s.bearing === null || s.range > range * 1.05) continue;
    const a = s.bearing * Math.PI / 180;
    const x = mid + Math.sin(a) * s.range * scale, y = mid - Math.cos(a) * s.range * scale;
    const colour = stationColour(s);
    ctx.strokeStyle = colour; ctx.fillStyle = colour;
    ctx.lineWidth = s.mmsi === state.selected ? 3 : 1.5;
    drawSymbol(ctx, s, x, y);
    if (s.cog !== null && s.sog) drawVector(ctx, x, y, s.cog, s.sog, scale);
    ctx.lineWidth = 1;
    if (s.name) {
      // The name on the side away from the vector: left of a station heading east, right
      // otherwise, and left too where it would run past the canvas's edge.
      const east = s.cog !== null && s.sog && Math.sin(s.cog * Math.PI / 180) > 0.2;
      const left = east || x + 9 + ctx.measureText(s.name).width > size;
      ctx.textAlign = left ? "right" : "left";
      ctx.fillText(s.name, left ? x - 9 : x + 9, y + 4);
      ctx.textAlign = "left";
    }
    state.hits.push({x, y, mmsi: s.mmsi});
  }
  canvas.dataset.drawn = String(state.hits.length); // the stations drawn, for a reader of the page
}

function drawVector(ctx, x, y, cog, sog, scale) {
  const a = cog * Math.PI / 180, len = sog * 0.1 * scale; // six minutes of travel
  ctx.beginPath(); ctx.moveTo(x, y); ctx.lineTo(x + Math.sin(a) * len, y - Math.cos(a) * len); ctx.stroke();
}

// A triangle pointing along the heading (or course) for a vessel, a square for a base
// station, a diamond for an aid to navigation.
function drawSymbol(ctx, s, x, y) {
  ctx.beginPath();
  if (DISTRESS_CLASSES.includes(s.class) || s.distress !== null) {
    // The distress symbol: a ring with a cross.
    ctx.arc(x, y, 7, 0, 2 * Math.PI);
    ctx.moveTo(x - 5, y - 5); ctx.lineTo(x + 5, y + 5);
    ctx.moveTo(x + 5, y - 5); ctx.lineTo(x - 5, y + 5);
  } else if (s.class === "Base station") {
    ctx.rect(x - 5, y - 5, 10, 10);
  } else if (s.class === "Aid to navigation") {
    ctx.moveTo(x, y - 7); ctx.lineTo(x + 6, y); ctx.lineTo(x, y + 7); ctx.lineTo(x - 6, y); ctx.closePath();
  } else {
    const dir = s.heading !== null ? s.heading : (s.cog !== null ? s.cog : 0);
    const a = dir * Math.PI / 180, c = Math.cos(a), n = Math.sin(a);
    const pt = (dx, dy) => [x + dx * c - dy * n, y + dx * n + dy * c];
    const p = [pt(0, -9), pt(5, 6), pt(-5, 6)];
    ctx.moveTo(p[0][0], p[0][1]); ctx.lineTo(p[1][0], p[1][1]); ctx.lineTo(p[2][0], p[2][1]); ctx.closePath();
  }
  ctx.stroke();
}

function plotClick(event) {
  const canvas = $("plotCanvas");
  const box = canvas.getBoundingClientRect();
  const x = (event.clientX - box.left) * canvas.width / box.width;
  const y = (event.clientY - box.top) * canvas.height / box.height;
  let best = null, bestD = 14 * 14;
  for (const h of state.hits) {
    const d = (h.x - x) ** 2 + (h.y - y) ** 2;
    if (d < bestD) { best = h; bestD = d; }
  }
  if (best) showDetails(best.mmsi);
}

// ---- reception
function drawCoverage() {
  const canvas = $("coverage");
  const ctx = canvas.getContext("2d");
  const size = canvas.width, mid = size / 2;
  ctx.clearRect(0, 0, size, size);
  const cov = state.reception && state.reception.coverage;
  if (!cov) return;
  const top = Math.max(1, ...cov.allTime, ...cov.lastHour);
  const scale = (mid - 14) / top;
  ctx.strokeStyle = "rgb(200, 200, 200)"; ctx.fillStyle = "#555"; ctx.font = "11px DejaVu Sans, sans-serif";
  for (let i = 1; i <= 4; i++) {
    ctx.beginPath(); ctx.arc(mid, mid, i * top / 4 * scale, 0, 2 * Math.PI); ctx.stroke();
    ctx.fillText((i * top / 4).toFixed(1), mid + 2, mid - i * top / 4 * scale + 11);
  }
  const sector = cov.sectorDegrees * Math.PI / 180;
  const fill = (ranges, colour) => {
    ctx.fillStyle = colour;
    ranges.forEach((r, i) => {
      if (!r) return;
      ctx.beginPath(); ctx.moveTo(mid, mid);
      ctx.arc(mid, mid, r * scale, i * sector - Math.PI / 2, (i + 1) * sector - Math.PI / 2);
      ctx.closePath(); ctx.fill();
    });
  };
  fill(cov.allTime, "rgba(20, 80, 160, 0.25)");
  fill(cov.lastHour, "rgba(20, 80, 160, 0.8)");
  canvas.dataset.sectors = String(cov.lastHour.filter(r => r > 0).length); // the sectors heard in the last hour
}

function drawTraffic() {
  const canvas = $("traffic");
  const ctx = canvas.getContext("2d");
  const w = canvas.width, h = canvas.height, left = 34, bottom = h - 18;
  ctx.clearRect(0, 0, w, h);
  const minutes = (state.reception && state.reception.traffic) || [];
  ctx.fillStyle = "#555"; ctx.font = "11px DejaVu Sans, sans-serif";
  if (!minutes.length) { ctx.fillText("No whole minute yet", left, h / 2); return; }
  const top = Math.max(1, ...minutes.map(m => m.channelA + m.channelB), ...minutes.map(m => m.stations));
  const step = (w - left - 4) / 60, y = v => bottom - v / top * (bottom - 8);
  ctx.fillText(String(top), 2, 14); ctx.fillText("0", 2, bottom);
  minutes.forEach((m, i) => {
    const x = left + (60 - minutes.length + i) * step;
    ctx.fillStyle = "rgb(20, 80, 160)"; ctx.fillRect(x, y(m.channelA), step - 1, bottom - y(m.channelA));
    ctx.fillStyle = "rgb(230, 140, 20)";
    ctx.fillRect(x, y(m.channelA + m.channelB), step - 1, y(m.channelA) - y(m.channelA + m.channelB));
  });
  ctx.strokeStyle = "#111"; ctx.beginPath();
  minutes.forEach((m, i) => {
    const x = left + (60 - minutes.length + i + 0.5) * step;
    if (i === 0) ctx.moveTo(x, y(m.stations)); else ctx.lineTo(x, y(m.stations));
  });
  ctx.stroke();
  ctx.fillStyle = "#555"; ctx.fillText("A blue, B orange, stations line; last 60 min", left, h - 4);
}

const PORT_ROWS = [["received", "Lines"], ["accepted", "Accepted"], ["checksumErrors", "Checksum errors"],
  ["sizeErrors", "Size errors"], ["parityErrors", "Parity errors"], ["framingErrors", "Framing errors"],
  ["overruns", "Overruns"], ["breaks", "Breaks"], ["tooLong", "Too long"], ["deviceLosses", "Device losses"],
  ["statusReports", "Status reports"], ["lastLine", "Last line"]];

function drawPorts() {
  const r = state.reception;
  if (!r) return;
  const body = $("ports").tBodies[0];
  const fragment = document.createDocumentFragment();
  const head = document.createElement("tr");
  for (const t of ["", "Port #1", "Port #2"]) {
    const th = document.createElement("th"); th.textContent = t; head.appendChild(th);
  }
  fragment.appendChild(head);
  for (const [key, label] of PORT_ROWS) {
    const tr = document.createElement("tr");
    const td = document.createElement("td"); td.textContent = label; tr.appendChild(td);
    for (const p of r.ports) {
      const c = document.createElement("td");
      c.className = "num";
      c.textContent = p[key] === null ? "" : String(p[key]);
      tr.appendChild(c);
    }
    fragment.appendChild(tr);
  }
  body.replaceChildren(fragment);
  const list = $("alarms");
  const items = document.createDocumentFragment();
  for (const text of r.alarms) {
    const li = document.createElement("li"); li.textContent = text; items.appendChild(li);
  }
  if (!r.alarms.length) {
    const li = document.createElement("li"); li.className = "none"; li.textContent = "None"; items.appendChild(li);
  }
  list.replaceChildren(items);
}

function drawStatus() {
  const s = state.status;
  if (!s) return;
  let text = s.state + " · " + s.stations + " stations";
  if (s.dangerous) text += " · " + s.dangerous + " dangerous";
  if (s.alarms.length) text += " · " + s.alarms.join("; ");
  if (s.fault) text += " · " + s.fault;
  $("status").textContent = text;
}

async function getJson(path) {
  const reply = await fetch(path, {cache: "no-store"});
  if (!reply.ok) throw new Error(path + ": " + reply.status);
  return reply.json();
}

async function poll() {
  try {
    const [stations, reception, status] =
        await Promise.all([getJson("/api/stations"), getJson("/api/reception"), getJson("/api/status")]);
    state.stations = stations; state.reception = reception; state.status = status;
    drawStatus(); drawTable(); drawPlot(); drawCoverage(); drawTraffic(); drawPorts();
  } catch (e) {
    $("status").textContent = "No answer from the monitor";
  }
  setTimeout(poll, POLL_MS);
}

function showPage(id) {
  for (const b of document.querySelectorAll("nav button")) b.classList.toggle("on", b.dataset.show === id);
  for (const p of document.querySelectorAll(".page")) p.classList.toggle("on", p.id === id);
}

function start() {
  buildHeads();
  for (const b of document.querySelectorAll("nav button")) b.addEventListener("click", () => showPage(b.dataset.show));
  $("filter").addEventListener("input", e => { state.filter = e.target.value; drawTable(); });
  $("zoomIn").addEventListener("click", () => { state.rangeIndex = Math.max(0, state.rangeIndex - 1); drawPlot(); });
  $("zoomOut").addEventListener("click", () => {
    state.rangeIndex = Math.min(RANGES.length - 1, state.rangeIndex + 1); drawPlot();
  });
  $("plotCanvas").addEventListener("click", plotClick);
  $("detailsClose").addEventListener("click", () => { $("details").hidden = true; state.selected = 0; drawTable(); });
  // The address may name a page (#plot, #reception) or a station (#mmsi), for a bookmark.
  const hash = location.hash.slice(1);
  if (hash === "plot" || hash === "reception") showPage(hash);
  const wanted = parseInt(hash, 10);
  if (wanted > 0) showDetails(wanted);
  poll();
}

start();

// ---- alarms: the banner of the active ones and the alarm list (/api/alarms), read-only
function alarmStation(a) { return a.mmsi === null ? "" : String(a.mmsi) + (a.name === null ? "" : " " + a.name); }

function alarmState(a) {
  const parts = [];
  if (a.acknowledged !== null) parts.push("Acknowledged " + a.acknowledged.replace("T", " "));
  if (a.cleared !== null) parts.push("Cleared " + a.cleared.replace("T", " "));
  return parts.length ? parts.join(", ") : "Active";
}

function drawAlarms(alarms) {
  const active = alarms.filter(a => a.state === "Active");
  const banner = $("alarmBanner");
  banner.hidden = active.length === 0;
  if (active.length) {
    // The most urgent first, as the window's banner: distress, CPA, safety, the installation's;
    // the list is newest first, so the first of the most urgent kind is its newest.
    const urgency = k => ({"Distress": 0, "CPA": 1, "Safety message": 2}[k] ?? 3);
    const a = active.reduce((best, x) => urgency(x.kind) < urgency(best.kind) ? x : best);
    banner.textContent = "ALARM: " + (active.length > 1 ? active.length + " active \u00b7 " : "") + a.kind +
        (a.mmsi === null ? "" : " " + alarmStation(a)) + ": " + a.text;
  }
  const body = $("alarmList").tBodies[0];
  const rows = document.createDocumentFragment();
  for (const a of alarms) {
    const tr = document.createElement("tr");
    tr.className = a.state === "Active" ? "active" : "";
    for (const t of [a.raised.replace("T", " "), a.kind, alarmStation(a), a.text, alarmState(a)]) {
      const td = document.createElement("td"); td.textContent = t; tr.appendChild(td);
    }
    rows.appendChild(tr);
  }
  if (!alarms.length) {
    const tr = document.createElement("tr");
    const td = document.createElement("td"); td.colSpan = 5; td.className = "none"; td.textContent = "None";
    tr.appendChild(td); rows.appendChild(tr);
  }
  body.replaceChildren(rows);
}

async function pollAlarms() {
  try {
    drawAlarms(await getJson("/api/alarms"));
  } catch (e) {
    // The status line says when the monitor does not answer.
  }
  setTimeout(pollAlarms, POLL_MS);
}

// Acknowledging needs the token of the monitor's profile ([Web] Token); it is sent, never kept.
async function acknowledgeAlarms(event) {
  event.preventDefault();
  let text;
  try {
    const reply = await fetch("/api/alarms/acknowledge",
                              {method: "POST", cache: "no-store", headers: {"Authorization": "Bearer " + $("ackToken").value}});
    const answer = await reply.json();
    text = reply.ok ? answer.acknowledged + " acknowledged" : answer.error;
  } catch (e) {
    text = "No answer from the monitor";
  }
  $("ackResult").textContent = text;
  drawAlarms(await getJson("/api/alarms"));
}

$("ackForm").addEventListener("submit", acknowledgeAlarms);
pollAlarms();
