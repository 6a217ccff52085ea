# A stand-in of Gapstrike's play screen for Godot 3, to time the engine's frame beside ours: a
# ring of 16 fragments turning (areas with polygon shapes and sprites), 8 coins on them, an
# enemy with a body and two arms, and a thrown weapon flying up through the ring and back.
# Usage: godot3-server --path bench/godot-replica --fixed-fps 60 -s Replica.gd FRAMES
extends SceneTree

const FRAGMENTS = 16
const COINS = 8
var ring
var weapon
var frames = 0
var limit = 600

func _init():
	for arg in OS.get_cmdline_args():
		if arg.is_valid_integer():
			limit = int(arg)
	var world = Node2D.new()
	root.add_child(world)
	var texture = ImageTexture.new()
	var image = Image.new()
	image.create(32, 32, false, Image.FORMAT_RGBA8)
	image.fill(Color(0.8, 0.5, 0.2, 1))
	texture.create_from_image(image)
	ring = Node2D.new()
	ring.position = Vector2(540, 700)
	world.add_child(ring)
	for i in range(FRAGMENTS):
		var fragment = Area2D.new()
		fragment.rotation = i * TAU / FRAGMENTS
		var shape = CollisionPolygon2D.new()
		shape.polygon = _arc(300, 340, TAU / FRAGMENTS * 0.8)
		fragment.add_child(shape)
		var sprite = Sprite.new()
		sprite.texture = texture
		sprite.position = Vector2(320, 0)
		fragment.add_child(sprite)
		if i % 2 == 0 and i / 2 < COINS:
			var coin = Area2D.new()
			var circle = CollisionShape2D.new()
			circle.shape = CircleShape2D.new()
			circle.shape.radius = 20
			coin.add_child(circle)
			coin.position = Vector2(320, 0)
			var coinSprite = Sprite.new()
			coinSprite.texture = texture
			coin.add_child(coinSprite)
			fragment.add_child(coin)
		ring.add_child(fragment)
	var enemy = Node2D.new()
	enemy.position = Vector2(540, 700)
	for part in [Vector2(0, 0), Vector2(-60, 0), Vector2(60, 0), Vector2(0, -80)]:
		var sprite = Sprite.new()
		sprite.texture = texture
		sprite.position = part
		enemy.add_child(sprite)
	var body = Area2D.new()
	var box = CollisionShape2D.new()
	box.shape = RectangleShape2D.new()
	box.shape.extents = Vector2(60, 100)
	body.add_child(box)
	enemy.add_child(body)
	world.add_child(enemy)
	weapon = KinematicBody2D.new()
	var blade = CollisionShape2D.new()
	blade.shape = RectangleShape2D.new()
	blade.shape.extents = Vector2(8, 60)
	weapon.add_child(blade)
	var weaponSprite = Sprite.new()
	weaponSprite.texture = texture
	weapon.add_child(weaponSprite)
	weapon.position = Vector2(540, 1800)
	world.add_child(weapon)

func _arc(inner, outer, angle):
	var points = PoolVector2Array()
	for k in range(5):
		var a = -angle / 2 + angle * k / 4
		points.append(Vector2(cos(a), sin(a)) * outer)
	for k in range(5):
		var a = angle / 2 - angle * k / 4
		points.append(Vector2(cos(a), sin(a)) * inner)
	return points

func _iteration(delta):
	ring.rotation += 1.2 * delta
	weapon.position.y -= 2400 * delta
	if weapon.position.y < 300:
		weapon.position.y = 1800
	return false

func _idle(delta):
	frames += 1
	if frames >= limit:
		quit()
	return false
