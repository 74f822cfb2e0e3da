textures/beach/water
{
	qer_editorimage textures/beach/water.tga
	q3map_surfacelight 100
	skyparms env/beach 512 env/inner
	sunshader textures/beach/sun
	{
		map $lightmap
	}
	{
		clampmap textures/beach/water.tga
		animMap 10 textures/beach/w1.tga textures/beach/w2.jpg
		videoMap beach.roq
		map16 textures/beach/water16.tga
		animmapcomp 5 a.tga b.tga
	}
}
textures/beach/open {
	{ map textures/beach/open.tga }
}
/* a comment */ textures/beach/cut
{
	{
		map textures/beach/cut.tga
