// The program's own map page. Geometry is text of the forms
// "POINT(x y)", "LINESTRING(x y, x y, ...)" and "POLYGON((x y, ...))",
// several of them one after another; the page draws them on a plain ground
// fitted to what it holds. A click selects an element; a double click on
// the ground adds a point there, which the program can take with Get.
"use strict";
var features = [];      // {geom, color, label, shapes}
var backs = [];         // background geometry (the places)
var selected = -1;
var area = new URLSearchParams(location.search).get("area") || "";
var svgNs = "http://www.w3.org/2000/svg";
var view = {x: 0, y: 0, scale: 1};

function parseGeometry(text) {
  var shapes = [];
  var re = /(POINT|LINESTRING|POLYGON)\s*\(+([^()]*)\)+/gi;
  var m;
  while ((m = re.exec(text || "")) !== null) {
    var pts = [];
    m[2].split(",").forEach(function (pair) {
      var xy = pair.trim().split(/\s+/).map(Number);
      if (xy.length >= 2 && isFinite(xy[0]) && isFinite(xy[1])) pts.push([xy[0], xy[1]]);
    });
    if (pts.length) shapes.push({kind: m[1].toUpperCase(), points: pts});
  }
  return shapes;
}

function bounds() {
  var b = null;
  function take(shapes) {
    shapes.forEach(function (s) {
      s.points.forEach(function (p) {
        if (!b) b = {x0: p[0], y0: p[1], x1: p[0], y1: p[1]};
        b.x0 = Math.min(b.x0, p[0]); b.y0 = Math.min(b.y0, p[1]);
        b.x1 = Math.max(b.x1, p[0]); b.y1 = Math.max(b.y1, p[1]);
      });
    });
  }
  features.forEach(function (f) { take(f.shapes); });
  backs.forEach(function (g) { take(g); });
  if (!b) take(parseGeometry(area));
  return b || {x0: 0, y0: 0, x1: 100, y1: 100};
}

function fit() {
  var svg = document.getElementById("map");
  var box = svg.getBoundingClientRect();
  var w = box.width || window.innerWidth || 600, h = box.height || window.innerHeight || 400;
  var b = bounds();
  var dx = Math.max(b.x1 - b.x0, 1e-9), dy = Math.max(b.y1 - b.y0, 1e-9);
  view.scale = Math.min((w - 40) / dx, (h - 40) / dy);
  if (!isFinite(view.scale) || view.scale <= 0) view.scale = 1;
  view.x = b.x0 - (w / view.scale - dx) / 2;
  view.y = b.y1 + (h / view.scale - dy) / 2;
}

function screen(p) { return [(p[0] - view.x) * view.scale, (view.y - p[1]) * view.scale]; }
function world(x, y) { return [x / view.scale + view.x, view.y - y / view.scale]; }

function draw() {
  var svg = document.getElementById("map");
  while (svg.firstChild) svg.removeChild(svg.firstChild);
  function shapeNode(s, color, fill, width) {
    var pts = s.points.map(screen);
    var node;
    if (s.kind === "POINT") {
      node = document.createElementNS(svgNs, "circle");
      node.setAttribute("cx", pts[0][0]); node.setAttribute("cy", pts[0][1]); node.setAttribute("r", 6);
      node.setAttribute("fill", color);
    } else {
      node = document.createElementNS(svgNs, s.kind === "POLYGON" ? "polygon" : "polyline");
      node.setAttribute("points", pts.map(function (p) { return p.join(","); }).join(" "));
      node.setAttribute("fill", s.kind === "POLYGON" ? fill : "none");
      node.setAttribute("stroke", color);
      node.setAttribute("stroke-width", width);
    }
    return node;
  }
  backs.forEach(function (shapes) {
    shapes.forEach(function (s) { svg.appendChild(shapeNode(s, "#9a9a9a", "#e4e0d6", 1)); });
  });
  features.forEach(function (f, i) {
    var g = document.createElementNS(svgNs, "g");
    var on = i === selected;
    f.shapes.forEach(function (s) {
      var n = shapeNode(s, f.color, f.color + "55", on ? 4 : 2);
      if (on) { n.setAttribute("stroke", "#000"); n.setAttribute("stroke-width", 3); }
      g.appendChild(n);
    });
    if (f.shapes.length) {
      var at = screen(f.shapes[0].points[0]);
      var t = document.createElementNS(svgNs, "text");
      t.setAttribute("x", at[0] + 8); t.setAttribute("y", at[1] - 4);
      // Labels are text; line breaks become lines of their own.
      String(f.label).split("\n").forEach(function (line, k) {
        var span = document.createElementNS(svgNs, "tspan");
        span.setAttribute("x", at[0] + 8);
        span.setAttribute("dy", k ? "1.2em" : "0");
        span.textContent = line;
        t.appendChild(span);
      });
      g.appendChild(t);
    }
    g.addEventListener("click", function (e) { e.stopPropagation(); selectFeature(String(i)); });
    svg.appendChild(g);
  });
  document.getElementById("status").textContent = features.length + " / " + (selected >= 0 ? selected + 1 : "-");
}

function deleteAllFeatures() { features = []; backs = []; selected = -1; draw(); }
function addElementWithColor(geom, color, label) {
  var c = /^#[0-9a-fA-F]{6}$/.test(color) ? color : "#3060c0";
  features.push({geom: String(geom), color: c, label: String(label || ""), shapes: parseGeometry(geom)});
}
function addBackElement(geom) { backs.push(parseGeometry(geom)); }
function setControls(flag) { document.body.dataset.controls = String(flag); }
function showMap() { fit(); draw(); }
function selectFeature(index) {
  var i = parseInt(index, 10);
  selected = i >= 0 && i < features.length ? i : -1;
  draw();
}
function getSelectedInd2() { return selected; }
function getSelectedInd() { return selected; }
function unselectFeatures() { selected = -1; draw(); }
function getElementCount() { return features.length; }
function getElementYKJ(index) {
  var i = parseInt(index, 10);
  return i >= 0 && i < features.length ? features[i].geom : "";
}
function fetchGeocodes(address) {
  // No outside geocoding service: the address is shown, nothing is fetched.
  document.getElementById("status").textContent = String(address);
}

document.getElementById("map").addEventListener("dblclick", function (e) {
  var p = world(e.offsetX, e.offsetY);
  var geom = "POINT(" + p[0].toFixed(2) + " " + p[1].toFixed(2) + ")";
  features.push({geom: geom, color: "#d04000", label: "", shapes: parseGeometry(geom)});
  selected = features.length - 1;
  draw();
});
window.addEventListener("resize", function () { fit(); draw(); });
fit();
draw();
